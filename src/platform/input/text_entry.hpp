#pragma once
// One line of text the player types (a name): the game opens it with a length cap, the device
// layer feeds it typed text, erasing and the Enter or Escape keys, and the game reads the line and
// takes the confirmation or the cancel. Control, bidirectional and invisible formatting
// characters are never taken in; neither is text past the cap.

#include <cstddef>
#include <string>
#include <string_view>

namespace gw {

class TextEntry {
public:
    /// Starts an entry holding `initial` (cut to the cap), at most `maxCodePoints` long.
    void open(std::string initial, std::size_t maxCodePoints);
    void close() { open_ = false; }
    bool isOpen() const { return open_; }
    const std::string& text() const { return text_; }
    /// Code points in the line.
    std::size_t length() const;
    std::size_t capacity() const { return max_; }

    /// Typed text (UTF-8): what fits is appended.
    void type(std::string_view utf8);
    /// Erases the last code point.
    void erase();
    /// Enter: the game takes it with takeConfirmed().
    void confirm();
    /// Escape: the game takes it with takeCancelled().
    void cancel();
    bool takeConfirmed();
    bool takeCancelled();

private:
    std::string text_;
    std::size_t max_ = 0;
    bool open_ = false, confirmed_ = false, cancelled_ = false;
};

} // namespace gw
