// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialog/app/StatusLineWrap.h"

#include "text/Utf8.h"

namespace app {
namespace {

// One UTF-8 sequence, or a single byte where the text is not valid UTF-8.
std::size_t characterLength(std::string_view text, std::size_t at) {
    auto length = text::decodeUtf8(text, at).length;
    return length == 0 ? 1 : length;
}

bool breaksAfter(char c) {
    return c == ' ' || c == '/' || c == ',' || c == ';';
}

int widthOf(std::string_view text) {
    int width = 0;
    for (std::size_t at = 0; at < text.size();) {
        auto length = characterLength(text, at);
        width += estimatedWidth(text.substr(at, length));
        at += length;
    }
    return width;
}

void trimBlanks(std::string& line) {
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
}

} // namespace

int estimatedWidth(std::string_view character) {
    if (character.empty())
        return 0;
    auto lead = static_cast<unsigned char>(character[0]);
    if (lead < 0x80) {
        // Rounded up from IPAPGothic's advances, the font the template's font maps to.
        switch (character[0]) {
        case '@':
        case 'M':
        case 'W':
            return 7;
        case 'O':
        case 'Q':
        case '%':
        case 'm':
        case 'w':
            return 6;
        case ' ':
        case 'i':
        case 'j':
        case 'l':
        case 'I':
        case 'f':
        case 'r':
        case 't':
        case '\'':
        case '"':
        case '|':
        case ',':
        case '.':
        case '!':
        case ':':
        case ';':
        case '(':
        case ')':
        case '[':
        case ']':
        case '{':
        case '}':
        case '*':
        case '-':
            return 3;
        default:
            break;
        }
        bool wide = (lead >= 'A' && lead <= 'Z') || (lead >= '0' && lead <= '9') ||
                    std::string_view("#$&+<=>\\").find(character[0]) != std::string_view::npos;
        return wide ? 5 : 4;
    }
    // Half-width katakana (U+FF61 to U+FF9F, EF BD A1 to EF BE 9F) are as narrow as a letter;
    // everything else beyond ASCII is taken as a full-width character.
    if (character.size() == 3 && lead == 0xEF) {
        auto second = static_cast<unsigned char>(character[1]);
        auto third = static_cast<unsigned char>(character[2]);
        if ((second == 0xBD && third >= 0xA1) || second == 0xBE)
            return 4;
    }
    return 7;
}

std::vector<std::string> wrapStatusLine(std::string_view text, int widthUnits) {
    // Pieces end where a line may break; a piece too wide for a line is cut between characters.
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (std::size_t at = 0; at < text.size();) {
        auto length = characterLength(text, at);
        at += length;
        // A slash that starts a path stays with it: "/usr/" is not broken after its first slash.
        bool startsPath = text[at - 1] == '/' && (at == 1 || text[at - 2] == ' ');
        if ((length == 1 && breaksAfter(text[at - 1]) && !startsPath) || at == text.size()) {
            pieces.push_back(text.substr(start, at - start));
            start = at;
        }
    }

    std::vector<std::string> lines;
    std::string line;
    int lineWidth = 0;
    auto endLine = [&] {
        trimBlanks(line);
        if (!line.empty())
            lines.push_back(std::move(line));
        line.clear();
        lineWidth = 0;
    };
    for (auto piece : pieces) {
        int pieceWidth = widthOf(piece);
        if (lineWidth + pieceWidth > widthUnits && !line.empty())
            endLine();
        for (std::size_t at = 0; at < piece.size();) {
            auto length = characterLength(piece, at);
            auto character = piece.substr(at, length);
            at += length;
            if (line.empty() && character == " ")
                continue; // a new line starts with what follows the blank
            int width = estimatedWidth(character);
            if (lineWidth + width > widthUnits && !line.empty() && character != " ")
                endLine();
            line.append(character);
            lineWidth += width;
        }
    }
    endLine();
    return lines;
}

} // namespace app
