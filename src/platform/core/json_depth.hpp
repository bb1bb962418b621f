#pragma once
// A bound on how deeply the JSON the game reads may nest, and what text JSON may hold. Nesting: the JSON library copies, compares and
// frees nested values recursively, so a file of a million '[' would overflow the stack.

#include <cstddef>
#include <string>
#include <string_view>

namespace gw {

/// Deeper than any scene (objects nest at most 64 levels, about 130 in JSON), replay or store.
constexpr std::size_t kMaxJsonDepth = 512;

/// True when arrays and objects in `text` nest more than `maxDepth` levels (strings skipped).
/// The text need not be valid JSON: the parser reports everything else.
bool jsonNestsDeeperThan(std::string_view text, std::size_t maxDepth = kMaxJsonDepth);

/// Where in `text` (valid JSON) an object first repeats a key, the byte offset of that key's
/// opening quote, with the key in `key`; npos when none does. The JSON library keeps the last
/// of two silently: {"TopWave": 50, "TopWave": 1} would read 1.
std::size_t duplicateKeyAt(std::string_view text, std::string& key);

/// `text` as a JSON string, quoted and escaped, for messages (bytes that are not UTF-8 replaced).
std::string quotedForMessage(const std::string& text);

/// "line L, column C" of the byte at `offset` in `text` (both counted from 1).
std::string lineAndColumn(std::string_view text, std::size_t offset);

/// True when `text` is well-formed UTF-8 (no overlong forms, surrogates or code points past
/// U+10FFFF): what a JSON string may hold, and what the JSON library refuses to write otherwise.
bool isUtf8Text(std::string_view text);

} // namespace gw
