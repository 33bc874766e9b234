#pragma once
// Pages are read and printed on white paper, and some viewers show transparent
// parts of a picture black: a picture with transparency goes into the page
// folder drawn onto white.
#include <optional>
#include <string>
#include <string_view>

// For a PNG with any transparency (an alpha channel or a transparent colour):
// the picture drawn onto an opaque white image of the same size, encoded as a
// 24-bit PNG. Nothing for an opaque picture, and nothing for bytes that do not
// decode as PNG or whose image would be too large to decode, so that the caller
// keeps such bytes as they are.
std::optional<std::string> FlattenTransparentPng(std::string_view png);
