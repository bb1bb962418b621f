#include "platform/scenefile/json_document.hpp"

#include "platform/core/json_depth.hpp"

#include <type_traits>

namespace gw {

namespace {

// nlohmann-json's own document builder, told not to throw: the first error is kept instead. No
// try/catch here, since emscripten 3.1.6's compiler places the exception scopes of a handler that
// calls out differently from one run to the next, and the wasm would differ between builds.
class ErrorKeepingDomParser : public nlohmann::detail::json_sax_dom_parser<nlohmann::json> {
public:
    explicit ErrorKeepingDomParser(nlohmann::json& doc) : json_sax_dom_parser(doc, false) {}

    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& e) {
        if (what.empty()) {
            what = e.what();
            // Only a syntax error has an offset; the other, a number too large for a double, has none.
            if constexpr (std::is_same_v<Exception, nlohmann::json::parse_error>) byte = e.byte;
            else byte = std::string::npos;
        }
        return json_sax_dom_parser::parse_error(0, std::string(), e);
    }

    std::string what;
    std::size_t byte = 0;
};

} // namespace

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
    nlohmann::json parsed;
    ErrorKeepingDomParser parser(parsed);
    if (nlohmann::json::sax_parse(text, &parser) && !parser.is_errored()) {
        doc = std::move(parsed);
    } else if (parser.byte != std::string::npos) {
        std::string what = parser.what;
        const auto colon = what.find("syntax error");
        if (colon != std::string::npos) what = what.substr(colon);
        errors.push_back(place(parser.byte) + what);
        return false;
    } else {
        // A number too large for a double (1e400) is not a syntax error and carries no offset:
        // the message quotes the number, so find it in the text.
        const std::string& what = parser.what;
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
