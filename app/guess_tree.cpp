/*
 * Turns the JSON text of a decision tree into a flat map from game history to next guess, and
 * looks guesses up in it. The text is first parsed whole into JsonValue objects; from_json then
 * checks the shape and walks the nodes, giving each node a key made of the turns that lead to it.
 * A lookup builds its key the same way, so the nodes are not needed once the map is filled.
 * Problems in the text are thrown as runtime_error, which read_guess_tree turns into a UsageError
 * naming the file.
 */
#include "guess_tree.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include <fmt/format.h>

#include "code_text.h"
#include "command_errors.h"

namespace vorel::app {
namespace {

// A JSON value, as far as a tree file needs one: objects, arrays, numbers,
// strings and the literals.
struct JsonValue {
    enum class Kind { null, boolean, number, string, array, object } kind = Kind::null;
    double number = 0;
    std::string text;
    std::vector<JsonValue> items;
    std::vector<std::pair<std::string, JsonValue>> members;

    // Null when the name is missing or this value is not an object; of duplicate names the first
    // in the text wins.
    const JsonValue* member(std::string_view name) const {
        for (const auto& [key, value] : members)
            if (key == name) return &value;
        return nullptr;
    }
};

// Far deeper than any tree of a game of at most 8 positions goes (a node
// and its list of children take two levels each).
constexpr int32_t deepest_nesting = 1'000;

// Recursive descent over one text, with at_ as the next unread byte. It holds a view, so the text
// must outlive the reader, while the values it returns own their strings.
class JsonReader {
public:
    explicit JsonReader(std::string_view text) : text_(text) {}

    JsonValue document() {
        JsonValue value = read(0);
        skip_space();
        // Without this test, a complete tree followed by other text would be accepted.
        if (at_ != text_.size()) fail("text after the tree");
        return value;
    }

private:
    [[noreturn]] void fail(const std::string& what) const {
        throw std::runtime_error(fmt::format("{} at byte {}", what, at_));
    }
    void skip_space() {
        while (at_ < text_.size() &&
               (text_[at_] == ' ' || text_[at_] == '\n' || text_[at_] == '\r' || text_[at_] == '\t'))
            ++at_;
    }
    // Skips white space even when the character does not match, and then leaves at_ on the
    // character found, so a caller can try another one.
    bool take(char c) {
        skip_space();
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    void expect(char c) {
        if (!take(c)) fail(fmt::format("'{}' expected", c));
    }

    JsonValue read(int32_t depth) {
        // Each object or array passes depth + 1 to its contents, so this bounds the recursion and
        // the call stack before anything deeper is read.
        if (depth > deepest_nesting) fail("nesting too deep");
        skip_space();
        if (at_ >= text_.size()) fail("the text ends early");
        const char c = text_[at_];
        if (c == '{') return read_object(depth);
        if (c == '[') return read_array(depth);
        JsonValue value;
        if (c == '"') {
            value.kind = JsonValue::Kind::string;
            value.text = read_string();
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            value.kind = JsonValue::Kind::number;
            value.number = read_number();
        } else {
            value.kind = read_literal(value);
        }
        return value;
    }

    JsonValue read_object(int32_t depth) {
        JsonValue value;
        value.kind = JsonValue::Kind::object;
        expect('{');
        // The empty object is handled here because the loop needs a key at each pass; for the same
        // reason a comma before the closing brace is refused.
        if (take('}')) return value;
        do {
            // read_string does not skip space itself, since it expects to stand on the opening
            // quote.
            skip_space();
            std::string key = read_string();
            expect(':');
            value.members.emplace_back(std::move(key), read(depth + 1));
        } while (take(','));
        expect('}');
        return value;
    }

    JsonValue read_array(int32_t depth) {
        JsonValue value;
        value.kind = JsonValue::Kind::array;
        expect('[');
        if (take(']')) return value;
        do value.items.push_back(read(depth + 1));
        while (take(','));
        expect(']');
        return value;
    }

    // Tree files hold codes and names only: escapes other than \" and \\ are refused.
    std::string read_string() {
        if (at_ >= text_.size() || text_[at_] != '"') fail("a string expected");
        std::string out;
        for (++at_; at_ < text_.size() && text_[at_] != '"'; ++at_) {
            if (text_[at_] == '\\') {
                // Steps over the backslash, so that the loop test does not take an escaped quote
                // for the end; the character after it is then appended as it is.
                if (++at_ >= text_.size() || (text_[at_] != '"' && text_[at_] != '\\')) fail("an escape not read");
            }
            out += text_[at_];
        }
        if (at_ >= text_.size()) fail("a string without its end");
        ++at_;
        return out;
    }

    double read_number() {
        const size_t start = at_;
        // Gathers whatever could belong to a number and leaves the judgement to stod.
        while (at_ < text_.size() && std::string_view("+-0123456789.eE").find(text_[at_]) != std::string_view::npos)
            ++at_;
        const std::string digits(text_.substr(start, at_ - start));
        try {
            size_t used = 0;
            const double number = std::stod(digits, &used);
            // stod stops at the first character it cannot use: for 1-2 it uses one of three, and
            // the text is refused. Text it throws on, such as a lone minus or a number out of
            // range, reaches the same failure below.
            if (used == digits.size()) return number;
        } catch (const std::exception&) {
        }
        fail("a number not read");
    }

    JsonValue::Kind read_literal(JsonValue& value) {
        for (const auto& [word, kind, truth] :
             {std::tuple{"null", JsonValue::Kind::null, false}, std::tuple{"true", JsonValue::Kind::boolean, true},
              std::tuple{"false", JsonValue::Kind::boolean, false}}) {
            // read has checked that at_ is inside the text, which substr needs to not throw.
            const std::string_view literal(word);
            if (text_.substr(at_, literal.size()) == literal) {
                at_ += literal.size();
                value.number = truth ? 1 : 0;
                return kind;
            }
        }
        fail("a value expected");
    }

    std::string_view text_;
    size_t at_ = 0;
};

int32_t whole_number(const JsonValue* value, const char* name, int32_t low, int32_t high) {
    if (value == nullptr || value->kind != JsonValue::Kind::number)
        throw std::runtime_error(fmt::format("a node without its \"{}\"", name));
    const double n = value->number;
    // The range is tested before the conversion, because converting a double outside int32_t is
    // undefined. A fraction shows up as a difference: 2.5 converts to 2 and is refused.
    if (!(n >= low && n <= high) || n != static_cast<double>(static_cast<int32_t>(n)))
        throw std::runtime_error(fmt::format("\"{}\" is {}, not {} to {}", name, n, low, high));
    return static_cast<int32_t>(n);
}

// Both from_json and guess build their keys here, so the two cannot disagree on the layout. A turn
// with guess 8, 1 exact and 3 total hits adds 8, 1, 3.
void push_turn(std::vector<int32_t>& key, int32_t guess, Answer answer) {
    key.insert(key.end(), {guess, answer.exact_hits, answer.total_hits});
}

}  // namespace

GuessTree GuessTree::from_json(const GameShape& shape, std::string_view text) {
    const JsonValue document = JsonReader(text).document();
    if (document.kind != JsonValue::Kind::object) throw std::runtime_error("no tree object");
    const GameShape of_file{whole_number(document.member("positions"), "positions", 1, 8),
                            whole_number(document.member("colours"), "colours", 1, 20),
                            whole_number(document.member("repeat"), "repeat", 1, 8)};
    // The shape must match before any node is read, since the ranges of codes and hits below are
    // taken from it.
    if (of_file.positions != shape.positions || of_file.colours != shape.colours ||
        of_file.max_repeat != shape.max_repeat)
        throw std::runtime_error(fmt::format("a tree of {} positions, {} colours and repeat limit {}, not this game",
                                             of_file.positions, of_file.colours, of_file.max_repeat));
    GuessTree tree;
    // Depth first with an explicit stack: a hostile file nests no deeper
    // than the reader allows, but the walk should not recurse on it either.
    struct Pending {
        // Points into document, which stays alive and unchanged during the walk.
        const JsonValue* node;
        std::vector<int32_t> key;
    };
    std::vector<Pending> stack;
    if (const JsonValue* root = document.member("root"); root != nullptr && root->kind == JsonValue::Kind::object)
        stack.push_back({root, {}});
    while (!stack.empty()) {
        Pending pending = std::move(stack.back());
        stack.pop_back();
        const int32_t guess = whole_number(pending.node->member("code"), "code", 0, shape.code_space() - 1);
        if (!is_admissible(shape, guess)) throw std::runtime_error(fmt::format("code {} is not admissible", guess));
        // The root has the empty key. If two children of a node carry the same answer, the first
        // listed is popped last and its guess is the one kept.
        tree.guesses_[pending.key] = guess;
        const JsonValue* children = pending.node->member("children");
        if (children == nullptr) continue;
        if (children->kind != JsonValue::Kind::array) throw std::runtime_error("\"children\" is not a list");
        for (const JsonValue& child : children->items) {
            const int32_t exact = whole_number(child.member("exact"), "exact", 0, shape.positions);
            const int32_t colour = whole_number(child.member("colour"), "colour", 0, shape.positions);
            // The file gives colour hits, while Answer holds the total. Each may be in range and
            // the sum not: 3 and 3 with 4 positions make 6, which answer_problem refuses.
            const Answer answer{exact, exact + colour};
            // The winning answer ends the game, so no node can follow it.
            if (!answer_problem(shape, answer).empty() || answer == winning_answer(shape))
                throw std::runtime_error(fmt::format("no answer {} {} below a guess", exact, colour));
            const JsonValue* node = child.member("node");
            if (node == nullptr || node->kind != JsonValue::Kind::object)
                throw std::runtime_error("a child without its node");
            // Copied for each child, because siblings extend the same parent history with
            // different answers.
            std::vector<int32_t> key = pending.key;
            push_turn(key, guess, answer);
            stack.push_back({node, std::move(key)});
        }
    }
    if (tree.empty()) throw std::runtime_error("the tree has no root");
    return tree;
}

// An empty history finds the root's guess. The order of turns counts: the same turns played in
// another order make another key.
std::optional<int32_t> GuessTree::guess(std::span<const Turn> history) const {
    std::vector<int32_t> key;
    key.reserve(3 * history.size());
    for (const Turn& turn : history) push_turn(key, turn.guess, turn.answer);
    const auto found = guesses_.find(key);
    if (found == guesses_.end()) return std::nullopt;
    return found->second;
}

std::shared_ptr<const GuessTree> read_guess_tree(const GameShape& shape, const std::string& file) {
    // Binary mode keeps the bytes as they are in the file, so the byte positions in error messages
    // fit it.
    std::ifstream in(file, std::ios::binary);
    if (!in) throw UsageError(fmt::format("--tree-file: cannot read {}", quoted_input(file)));
    std::ostringstream text;
    text << in.rdbuf();
    try {
        return std::make_shared<const GuessTree>(GuessTree::from_json(shape, text.str()));
    } catch (const std::runtime_error& error) {
        throw UsageError(fmt::format("--tree-file: {} is no tree of this game: {}", quoted_input(file), error.what()));
    }
}

}  // namespace vorel::app
