/*
 * Reads one typed turn, a guess with its answer, and writes a turn back as text. parse_entry only
 * decides where the guess ends and the answer begins, by an equals sign or else by words; combine
 * then hands the two parts to parse_code and parse_answer. The words are views into the entry, so
 * a run of them can be cut out again with its spacing intact.
 */
#include "history_entry.h"

#include <cctype>
#include <vector>

#include <fmt/format.h>

namespace vorel::app {
namespace {

std::vector<std::string_view> words_of(std::string_view text) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        const size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
        if (i > start) words.push_back(text.substr(start, i - start));
    }
    return words;
}

bool is_number(std::string_view word) {
    if (word.empty()) return false;
    // The cast matters: isdigit is undefined for a negative char, which a non-ASCII byte can be.
    for (const char c : word)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// The text from the first word to the end of word `end` (exclusive).
std::string_view span_of(std::string_view text, const std::vector<std::string_view>& words, size_t end) {
    if (end == 0) return {};
    // Subtracting these pointers is valid only because the words are views into this same text.
    const size_t from = static_cast<size_t>(words.front().data() - text.data());
    const size_t to = static_cast<size_t>(words[end - 1].data() + words[end - 1].size() - text.data());
    return text.substr(from, to - from);
}

Parsed<Turn> combine(const GameShape& shape, std::string_view code_part, std::string_view answer_part) {
    const Parsed<int32_t> code = parse_code(shape, code_part);
    // The guess is checked first, so when both parts are wrong its error is the one reported.
    if (!code.value) return Parsed<Turn>::fail(code.error);
    const Parsed<Answer> answer = parse_answer(shape, answer_part);
    if (!answer.value) return Parsed<Turn>::fail(answer.error);
    return {Turn{*code.value, *answer.value}, {}};
}

Parsed<Turn> not_an_entry(std::string_view text) {
    return Parsed<Turn>::fail(fmt::format(
        "an entry is a guess and its answer, exact hits then colour hits (like 'BBAA 1 0' or 'BBAA=1,0'), not {}",
        quoted_input(text)));
}

}  // namespace

Parsed<Turn> parse_entry(const GameShape& shape, std::string_view text) {
    if (const size_t equals = text.find('='); equals != std::string_view::npos)
        return combine(shape, text.substr(0, equals), text.substr(equals + 1));
    const std::vector<std::string_view> words = words_of(text);
    if (words.size() < 2) return not_an_entry(text);
    // "CODE E C": the answer is the last two words when both are numbers
    // and the rest is a code; otherwise "CODE EC", "CODE E,C" or "CODE E/C".
    const size_t n = words.size();
    // Being numbers is not enough when colours are typed as digits: in 1 2 3 4 10 the last two
    // words are numbers, but if 1 2 3 is no code of this shape, the last line takes 1 2 3 4 as the
    // guess and 10 as the answer.
    if (n >= 3 && is_number(words[n - 2]) && is_number(words[n - 1]) &&
        parse_code(shape, span_of(text, words, n - 2)).value)
        return combine(shape, span_of(text, words, n - 2),
                       text.substr(static_cast<size_t>(words[n - 2].data() - text.data())));
    return combine(shape, span_of(text, words, n - 1), words[n - 1]);
}

std::string entry_text(const GameShape& shape, const Turn& turn, const CodeFormat& format) {
    // Writes colour hits, not the stored total: 1 exact and 3 total hits end in =1,2, the order
    // parse_entry expects.
    return fmt::format("{}={},{}", format_code(shape, turn.guess, format), turn.answer.exact_hits,
                       turn.answer.colour_hits());
}

}  // namespace vorel::app
