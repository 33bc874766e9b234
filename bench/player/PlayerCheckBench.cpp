// SPDX-License-Identifier: GPL-3.0-or-later
// A player checking the large test it carries (`--check`: 5,000 questions of
// every kind, 200 pictures) against what any reader of the same file must do
// at least: reading it, RIPEMD-160 (OpenSSL's) of every byte before the
// digest, and inflating the payload with zlib. Both sides run as programs of
// their own (the floor is this benchmark started again with --floor), and
// both are timed by the processor time they used, so that the load of a
// shared machine evens out. The last line is the ratio of the medians.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/provider.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <zlib.h>

#include "GeneratedTest.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "BenchRatio.h"
#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoBase/profiles/tvTestDocument.h"
#include "mod/tavoBase/profiles/tvTestProfile.h"
#include "mod/tavoBase/profiles/tvTestProfileCollection.h"
#include "mod/tavoExeExporter/ExeTestExporter.h"
#include "mod/tavoStartup/tavoStartup.h"
#include "player/EmbeddedPlayers.h"
#include "tech/MiscUtils/CodePage.h"

namespace {

std::filesystem::path& File() {
  static std::filesystem::path file =
      std::filesystem::temp_directory_path() / "tavo-bench-player.exe";
  return file;
}

// The exported test, as the teacher's export writes it.
bool Export() {
  tavoStartup_RegisterExport();
  TBenchWords words;
  TGeneratedTestOptions options;
  options.disableEvery = 97;
  std::unique_ptr<TtvTestDocument> document = MakeGeneratedTest(options, words);
  document->Test()->SetName(Ansi("Алгебра и геометрия, 9 класс"));
  TtvTestProfile profile;
  profile.SetStandard();
  profile.SetTitle(Ansi("Контрольная"));
  document->Collection()->Add(profile);
  TExeTestExporter exporter(EmbeddedPlayerPrograms());
  exporter.ExportDocument(*document, File());
  std::filesystem::permissions(File(), std::filesystem::perms::owner_exec,
                               std::filesystem::perm_options::add);
  return std::filesystem::exists(File());
}

uint32_t Le32(const unsigned char* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The floor, run as a program: 0 when the digest matches and the payload
// inflates to its end.
int Floor(const char* path) {
  std::FILE* f = std::fopen(path, "rb");
  if (!f)
    return 1;
  std::fseek(f, 0, SEEK_END);
  std::vector<unsigned char> file(size_t(std::ftell(f)));
  std::fseek(f, 0, SEEK_SET);
  const size_t got = std::fread(file.data(), 1, file.size(), f);
  std::fclose(f);
  if (got != file.size() || file.size() < 44)
    return 1;
  EVP_MD* md = EVP_MD_fetch(nullptr, "RIPEMD160", nullptr);
  if (!md) {
    OSSL_PROVIDER_load(nullptr, "legacy");
    OSSL_PROVIDER_load(nullptr, "default");
    md = EVP_MD_fetch(nullptr, "RIPEMD160", nullptr);
  }
  if (!md)
    return 1;
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int digestSize = 0;
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  EVP_DigestInit_ex(context, md, nullptr);
  EVP_DigestUpdate(context, file.data(), file.size() - 20);
  EVP_DigestFinal_ex(context, digest, &digestSize);
  EVP_MD_CTX_free(context);
  if (digestSize != 20 || std::memcmp(digest, &file[file.size() - 20], 20) != 0)
    return 1;
  const uint32_t length = Le32(&file[file.size() - 24]); // marker and compressed payload
  if (length < 16 || length > file.size() - 24)
    return 1;
  z_stream z{};
  if (inflateInit(&z) != Z_OK)
    return 1;
  z.next_in = &file[file.size() - 24 - length + 16];
  z.avail_in = length - 16;
  std::vector<unsigned char> payload(size_t(4) << 20);
  int result = Z_OK;
  while (result == Z_OK) {
    if (z.total_out == payload.size())
      payload.resize(payload.size() * 2);
    z.next_out = payload.data() + z.total_out;
    z.avail_out = uInt(payload.size() - z.total_out);
    result = inflate(&z, Z_NO_FLUSH);
  }
  inflateEnd(&z);
  return result == Z_STREAM_END && z.avail_in == 0 ? 0 : 1;
}

// Runs a program, its output to /dev/null; the processor time it used, or -1.
double RunSeconds(std::vector<std::string> words) {
  std::vector<char*> args;
  for (std::string& word : words)
    args.push_back(word.data());
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0)
    return -1;
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return -1;
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

void Timed(benchmark::State& state, const std::vector<std::string>& command) {
  for (auto _ : state) {
    const double seconds = RunSeconds(command);
    if (seconds < 0) {
      state.SkipWithError("the program failed");
      break;
    }
    state.SetIterationTime(seconds);
  }
}

void BM_PlayerCheck(benchmark::State& state) {
  Timed(state, {File().string(), "--check"});
}

void BM_CheckFloor(benchmark::State& state) {
  Timed(state, {"/proc/self/exe", "--floor", File().string()});
}

BENCHMARK(BM_PlayerCheck)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(15)
    ->UseManualTime();
BENCHMARK(BM_CheckFloor)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(15)
    ->UseManualTime();

} // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string_view(argv[1]) == "--floor")
    return Floor(argv[2]);
  if (!Export()) {
    std::printf("the test could not be exported\n");
    return 1;
  }
  const auto fileSize = std::filesystem::file_size(File());
  const TMedianReporter r = RunMedians(argc, argv, {.interleaved = true});
  std::filesystem::remove(File());
  const double check = r.MedianSeconds("BM_PlayerCheck"), floor = r.MedianSeconds("BM_CheckFloor");
  if (check <= 0 || floor <= 0) {
    std::printf("a benchmark did not run\n");
    return 1;
  }
  std::printf("exported file %.1f MB; --check %.1f ms, floor %.1f ms (processor time, medians)\n",
              double(fileSize) / 1e6, check * 1e3, floor * 1e3);
  std::printf("player --check / reading, RIPEMD-160 and inflating the same file: %.2f\n",
              check / floor);
  return 0;
}
