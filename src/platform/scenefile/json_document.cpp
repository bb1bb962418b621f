#include "platform/scenefile/json_document.hpp"

#include "platform/core/json_depth.hpp"

namespace gw {

bool parseJsonDocument(const std::string& text, const std::string& label, nlohmann::json& doc,
                       std::vector<std::string>& errors) {
    // Turns a byte offset into a line and column.
    auto place = [&](std::size_t byte) {
        std::size_t line = 1, column = 1;
        for (std::size_t i = 0; i + 1 < byte && i < text.size(); ++i) {
            if (text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        return label + ": line " + std::to_string(line) + ", column " + std::to_string(column) + ": ";
    };
    if (jsonNestsDeeperThan(text)) {
        errors.push_back(label + ": arrays and objects nested deeper than " + std::to_string(kMaxJsonDepth) +
                         " levels");
        return false;
    }
    try {
        doc = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        std::string what = e.what();
        const auto colon = what.find("syntax error");
        if (colon != std::string::npos) what = what.substr(colon);
        errors.push_back(place(e.byte) + what);
        return false;
    } catch (const nlohmann::json::out_of_range& e) {
        // A number too large for a double (1e400) is not a syntax error and carries no offset:
        // the message quotes the number, so find it in the text.
        const std::string what = e.what();
        const auto open = what.find('\''), close = what.rfind('\'');
        const std::string number = open < close ? what.substr(open + 1, close - open - 1) : std::string();
        const auto at = number.empty() ? std::string::npos : text.find(number);
        errors.push_back((at == std::string::npos ? label + ": " : place(at + 1)) + "number " + number +
                         " is too large");
        return false;
    }
    std::string key;
    if (const std::size_t at = duplicateKeyAt(text, key); at != std::string::npos) {
        errors.push_back(place(at + 1) + "duplicate key " + quotedForMessage(key) + " (an object holds each key once)");
        return false;
    }
    return true;
}

} // namespace gw
