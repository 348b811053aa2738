#include "text_wrap.h"

#include <vector>

#include <fmt/format.h>

#include "terminal.h"

namespace vorel::app {
namespace {

// A word of a line and the blanks before it.
struct Word {
    size_t gap = 0;
    std::string text;
    size_t width = 0;
};

// A colour escape that ends with "[0m" or "[m" resets the colour; any
// other one starts a coloured stretch, whose blanks belong to its word.
bool is_reset(std::string_view escape) { return escape == "\x1b[0m" || escape == "\x1b[m"; }

// The escape sequence starting at `i` (an ESC byte): up to its final letter.
size_t escape_end(std::string_view line, size_t i) {
    size_t end = i + 1;
    if (end < line.size() && line[end] == '[') ++end;
    while (end < line.size() && !(line[end] >= '@' && line[end] <= '~')) ++end;
    return end < line.size() ? end + 1 : end;
}

std::vector<Word> split_words(std::string_view line) {
    std::vector<Word> words;
    Word word;
    bool coloured = false;
    for (size_t i = 0; i < line.size();) {
        if (line[i] == '\x1b') {
            const size_t end = escape_end(line, i);
            const std::string_view escape = line.substr(i, end - i);
            coloured = !is_reset(escape);
            word.text += escape;
            i = end;
            continue;
        }
        if (line[i] == ' ' && !coloured) {
            if (!word.text.empty()) {
                words.push_back(word);
                word = Word{};
            }
            ++word.gap;
        } else {
            word.text += line[i];
            ++word.width;
        }
        ++i;
    }
    if (!word.text.empty()) words.push_back(word);
    return words;
}

// Greedy filling: each word on the current line when it fits, else on a
// new line at `indent`. A word wider than a whole line stands alone.
void fill(const std::vector<Word>& words, size_t first, size_t start_column, size_t indent, size_t columns,
          std::string& out) {
    size_t column = start_column;
    for (size_t w = first; w < words.size(); ++w) {
        const Word& word = words[w];
        const bool line_start = w == first;
        if (!line_start && column + word.gap + word.width > columns && column > indent) {
            out += '\n';
            out += std::string(indent, ' ');
            column = indent;
        } else {
            out += std::string(word.gap, ' ');
            column += word.gap;
        }
        out += word.text;
        column += word.width;
    }
}

void wrap_line(std::string_view line, size_t columns, std::string& out) {
    if (visible_width(line) <= columns) {
        out += line;
        return;
    }
    const std::vector<Word> words = split_words(line);
    if (words.empty()) return;
    const size_t indent = words[0].gap;
    // A table line: the first gap of two blanks or more after the first
    // word or group of words sets the column of the text.
    size_t table_column = 0, table_word = 0;
    for (size_t w = 1, column = indent + words[0].width; w < words.size(); ++w) {
        if (words[w].gap >= 2) {
            table_column = column + words[w].gap;
            table_word = w;
            break;
        }
        column += words[w].gap + words[w].width;
    }
    // The text beside the first column when that leaves it half the line
    // and room for a few words, below it otherwise.
    constexpr size_t narrowest_text = 16;
    if (table_word > 0 && (table_column + narrowest_text > columns || 2 * table_column > columns)) {
        std::vector<Word> head(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(table_word));
        fill(head, 0, 0, indent + 2, columns, out);
        std::vector<Word> text(words.begin() + static_cast<std::ptrdiff_t>(table_word), words.end());
        text[0].gap = 0;
        out += '\n';
        out += std::string(indent + 4, ' ');
        fill(text, 0, indent + 4, indent + 4, columns, out);
        return;
    }
    fill(words, 0, 0, table_word > 0 ? table_column : indent, columns, out);
}

}  // namespace

size_t visible_width(std::string_view text) {
    size_t width = 0;
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '\x1b') {
            i = escape_end(text, i);
            continue;
        }
        ++width;
        ++i;
    }
    return width;
}

std::string wrap_text(std::string_view text, int32_t columns) {
    const size_t width = columns > 0 ? static_cast<size_t>(columns) : 1;
    std::string out;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        const std::string_view line = text.substr(start, end == std::string_view::npos ? end : end - start);
        wrap_line(line, width, out);
        if (end == std::string_view::npos) break;
        out += '\n';
        start = end + 1;
    }
    return out;
}

void print_wrapped(std::string_view text) { fmt::print("{}", wrap_text(text, text_columns())); }

}  // namespace vorel::app
