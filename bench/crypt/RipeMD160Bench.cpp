// SPDX-License-Identifier: GPL-3.0-or-later
// RIPEMD-160 throughput of TRipeMD160 on 64 MiB against OpenSSL's RIPEMD-160
// on the same data in the same run. The last line is our speed as a fraction
// of OpenSSL's (median times of the repetitions).
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "BenchRatio.h"
#include "tech/crypt/RipeMD160.h"

namespace {

constexpr size_t DataSize = 64u << 20;

const std::string& Data() {
  static const std::string data = [] {
    std::string bytes(DataSize, '\0');
    std::mt19937_64 random(160);
    for (size_t i = 0; i < bytes.size(); i += 8) {
      const uint64_t v = random();
      for (int k = 0; k < 8; ++k)
        bytes[i + size_t(k)] = static_cast<char>(v >> (8 * k));
    }
    return bytes;
  }();
  return data;
}

// OpenSSL 3 may keep RIPEMD-160 in its legacy provider only.
EVP_MD* OpenSslRipeMD160() {
  static EVP_MD* md = [] {
    EVP_MD* found = EVP_MD_fetch(nullptr, "RIPEMD160", nullptr);
    if (found == nullptr) {
      OSSL_PROVIDER_load(nullptr, "legacy");
      OSSL_PROVIDER_load(nullptr, "default");
      found = EVP_MD_fetch(nullptr, "RIPEMD160", nullptr);
    }
    return found;
  }();
  return md;
}

std::string OpenSslDigest(const std::string& data) {
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_DigestInit_ex(context, OpenSslRipeMD160(), nullptr);
  EVP_DigestUpdate(context, data.data(), data.size());
  EVP_DigestFinal_ex(context, digest, &size);
  EVP_MD_CTX_free(context);
  return std::string(reinterpret_cast<char*>(digest), size);
}

void BM_TavoRipeMD160(benchmark::State& state) {
  const std::string& data = Data();
  for (auto _ : state)
    benchmark::DoNotOptimize(TRipeMD160::Digest(data));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}

void BM_OpenSslRipeMD160(benchmark::State& state) {
  const std::string& data = Data();
  for (auto _ : state)
    benchmark::DoNotOptimize(OpenSslDigest(data));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}

BENCHMARK(BM_TavoRipeMD160)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_OpenSslRipeMD160)->Unit(benchmark::kMillisecond)->Repetitions(5);

} // namespace

int main(int argc, char** argv) {
  if (OpenSslRipeMD160() == nullptr) {
    std::printf("OpenSSL has no RIPEMD-160 here; nothing to compare against\n");
    return 1;
  }
  // Both sides must compute the same function, or the comparison means nothing.
  if (OpenSslDigest(Data()) != TRipeMD160::Digest(Data())) {
    std::printf("RIPEMD-160 digests differ from OpenSSL's\n");
    return 1;
  }
  const TMedianReporter reporter = RunMedians(argc, argv);
  const double ours = reporter.Median("BM_TavoRipeMD160");
  const double theirs = reporter.Median("BM_OpenSslRipeMD160");
  if (ours <= 0 || theirs <= 0)
    return 1;
  std::printf("RIPEMD-160 speed against OpenSSL (1.0 = as fast): %.3f\n", theirs / ours);
  return 0;
}
