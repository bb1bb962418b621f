#pragma once
// What the game's board panels and the window share: the text store's keys and the requests the
// game leaves in the engine's settings for the window (which holds the recordings), as the
// game-over panel's WATCH does.

#include <cstddef>

namespace gw {

/// The board's address (text store; the window's --board URL).
inline constexpr const char* kBoardAddressKey = "boardAddress";
/// The player's name on the board (text store).
inline constexpr const char* kBoardNameKey = "boardName";
/// The player's best run on the board, its id and wave (text store): the own rank shown.
inline constexpr const char* kBoardRunKey = "boardRun";
inline constexpr const char* kBoardRunWaveKey = "boardRunWave";
/// A name is at most this long (the board takes longer ones; a row shows this many).
inline constexpr std::size_t kBoardNameCap = 16;
/// Setting "board" = "submit": the window sends the game just played under the stored name, or,
/// with none stored yet, asks for one. "name": the name is typed (stored), send; "cancel": not now.
inline constexpr const char* kBoardRequestSetting = "board";
/// Setting "boardNaming" = "1" while the name is asked, set by the window and kept in its
/// recording: the name panel, which takes every tap, shows in a replay at the same frames.
inline constexpr const char* kBoardNamingSetting = "boardNaming";
/// Setting "watch" = "board:<id>": the window downloads that run and shows it; it answers in
/// "boardWatch": "ok", or why it cannot.
inline constexpr const char* kBoardWatchPrefix = "board:";
inline constexpr const char* kBoardWatchAnswerSetting = "boardWatch";
/// What a player without a board address is told.
inline constexpr const char* kNoBoardText = "NO BOARD SET: START WITH --board URL";

} // namespace gw
