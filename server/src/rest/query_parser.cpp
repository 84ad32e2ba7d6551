/*
 * Turns a raw query string into a Query in one pass: parameters are cut apart while still
 * percent-encoded, decoded, then routed by key to the select, order, count, filter or logic-tree
 * parser. Select text goes through a recursive-descent class with a moving position, while the
 * other lists are cut by splitTopLevel and cleaned by trimmed and unquote. Logic trees recurse
 * between parseTree and parseTreeItem and hand their leaves to the same parseFilterValue that
 * plain parameters use. Results own their strings, so the decoded text may go away once parsing
 * ends. Bad input leaves by exception, so no half-filled Query is returned.
 */
#include "rest/query_parser.hpp"

#include <charconv>

#include "http/message.hpp"
#include "rest/rest_error.hpp"

namespace pradelo::server::rest {

namespace {

// Deeper select trees or logic trees than this are refused (a stack guard, far above use).
constexpr int maxDepth = 16;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Splits on `separator` outside double quotes and parentheses.
std::vector<std::string_view> splitTopLevel(std::string_view text, char separator) {
    // The parts are views into `text`, so the caller's string must outlive them. Empty parts are
    // kept: `a,,b` gives three parts, and an empty text gives one empty part, so callers can use
    // front() without a check.
    std::vector<std::string_view> parts;
    int depth = 0;
    bool quoted = false;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            // Skipping the character after a backslash keeps an escaped quote from ending the
            // quoted run. A trailing backslash leaves `quoted` set and is refused below.
            if (c == '\\') ++i;
            else if (c == '"') quoted = false;
            continue;
        }
        if (c == '"') quoted = true;
        else if (c == '(') ++depth;
        else if (c == ')') {
            // Checked at once and not just by the final depth: `(a)(b)` stripped of its outer pair
            // is `a)(b`, which ends at depth 0 but is not one group.
            if (--depth < 0) throw parseError("Parêntese fechado sem abertura", std::string(text));
        } else if (c == separator && depth == 0) {
            parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    if (quoted) throw parseError("Aspas sem fechamento", std::string(text));
    if (depth != 0) throw parseError("Parêntese sem fechamento", std::string(text));
    parts.push_back(text.substr(start));
    return parts;
}

// `"a\"b"` → `a"b`; an unquoted value stays as it is.
std::string unquote(std::string_view text) {
    // Both ends must be quotes, and the size test keeps a lone `"` from counting as its own
    // opening and closing.
    if (text.size() < 2 || text.front() != '"' || text.back() != '"') return std::string(text);
    std::string out;
    for (std::size_t i = 1; i + 1 < text.size(); ++i) {
        // A backslash just before the closing quote has nothing to escape, so it is copied as a
        // plain character.
        if (text[i] == '\\' && i + 2 < text.size()) ++i;
        out += text[i];
    }
    return out;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Applied after unquoting where a list or tree may quote its names. `where` is the surrounding
// text, passed on as the error's details.
void requireName(std::string_view name, std::string_view where) {
    if (name.empty()) throw parseError("Nome de coluna vazio", std::string(where));
    if (name.find("->") != std::string_view::npos) {
        throw parseError("Caminhos JSON (->) não são aceitos", std::string(where));
    }
}

std::int64_t parseCount(std::string_view key, std::string_view text) {
    std::int64_t value = 0;
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The whole text must be one number: `10x` stops before the end, `-1` is below zero, and a
    // value past the int64 range comes back as an error code. Zero is accepted.
    if (text.empty() || ec != std::errc() || ptr != end || value < 0) {
        throw parseError("Valor inválido para " + std::string(key) + ": \"" + std::string(text) + "\"");
    }
    return value;
}

// Recursive descent over one `select` value.
class SelectParser {
public:
    // Keeps a view of the text, so the parser must not outlive it; parseSelect uses a temporary
    // that ends with the call.
    explicit SelectParser(std::string_view text) : text_(text) {}

    std::vector<SelectItem> parseAll() {
        auto items = parseList(0);
        skipBlanks();
        // parseList stops at the first character that is not a comma, so a stray `)` as in `id)`
        // or a second word as in `a b` ends up here.
        if (position_ != text_.size()) fail("Texto inesperado");
        return items;
    }

private:
    // Reads items up to the end or a closing parenthesis, which it leaves for parseItem to
    // consume. Depth 0 is the top list and each embed adds one, so 16 nested embeds pass and the
    // 17th is refused.
    std::vector<SelectItem> parseList(int depth) {
        if (depth > maxDepth) fail("Recursos embutidos aninhados demais");
        std::vector<SelectItem> items;
        skipBlanks();
        if (depth > 0 && peek() == ')') return items;  // `rel()` selects no column
        while (true) {
            // At least one item is required here, so an empty top-level select and a trailing
            // comma as in `a,` both fail in parseName.
            items.push_back(parseItem(depth));
            skipBlanks();
            if (peek() != ',') return items;
            ++position_;
        }
    }

    // Reads one item in the order alias, name, `!` marks, then a child list or a cast.
    // `doc:tutors!inner(name)` gives alias `doc`, name `tutors`, inner set and one child;
    // `weight::numeric` gives a column with a cast.
    SelectItem parseItem(int depth) {
        skipBlanks();
        SelectItem item;
        if (peek() == '*') {
            ++position_;
            item.kind = SelectItem::Kind::star;
            return item;
        }
        // Must come before parseName, which does not stop at dots and would take `...` as part of
        // a name.
        if (text_.substr(position_, 3) == "...") fail("Espalhamento (...) não é aceito");
        std::string first = parseName();
        skipBlanks();
        // One colon ends an alias and two start a cast, so the next character decides: `w:weight`
        // renames, `w::text` converts.
        if (peek() == ':' && peekAt(1) != ':') {
            ++position_;
            item.alias = std::move(first);
            skipBlanks();
            first = parseName();
            skipBlanks();
        }
        item.name = std::move(first);
        while (peek() == '!') {
            ++position_;
            const std::string hint = parseName();
            // `inner` and `left` are join words here, so neither can serve as a relation hint. The
            // join word and the hint may come in either order, as in
            // `tutors!owner_id!inner(name)`.
            if (hint == "inner") item.inner = true;
            else if (hint == "left") item.inner = false;
            else if (item.hint.empty()) item.hint = hint;
            else fail("Mais de uma indicação de relação");
            skipBlanks();
        }
        if (peek() == '(') {
            ++position_;
            item.kind = SelectItem::Kind::embed;
            item.children = parseList(depth + 1);
            skipBlanks();
            if (peek() != ')') fail("Falta ')'");
            ++position_;
            return item;
        }
        // Hints and inner joins concern a relation, so `name!inner` without parentheses is refused
        // instead of being read as a plain column.
        if (!item.hint.empty() || item.inner) fail("Indicação '!' sem recurso embutido");
        item.kind = SelectItem::Kind::column;
        if (peek() == ':' && peekAt(1) == ':') {
            position_ += 2;
            item.cast = castOf(parseName());
        }
        return item;
    }

    std::string parseName() {
        skipBlanks();
        if (peek() == '"') {
            std::string out;
            ++position_;
            while (position_ < text_.size() && text_[position_] != '"') {
                // Steps over the backslash so the escaped character is copied as it is: `"a\"b"`
                // yields `a"b`. The quoted form is how a name can contain commas, colons or
                // parentheses.
                if (text_[position_] == '\\' && position_ + 1 < text_.size()) ++position_;
                out += text_[position_++];
            }
            if (position_ >= text_.size()) fail("Aspas sem fechamento");
            ++position_;
            if (out.empty()) fail("Nome vazio");
            return out;
        }
        const std::size_t start = position_;
        while (position_ < text_.size()) {
            const char c = text_[position_];
            if (c == ',' || c == '(' || c == ')' || c == ':' || c == '!' || c == '"' || c == '*' || isBlank(c)) break;
            ++position_;
        }
        const std::string_view name = text_.substr(start, position_ - start);
        // Reached when the text starts with a delimiter or has ended, for example after the comma
        // in `a,` or after the colon in `x:`.
        if (name.empty()) fail("Nome esperado");
        requireName(name, text_);
        return std::string(name);
    }

    // Folds several SQL spellings into three kinds; matching is exact and case-sensitive. No
    // return follows the last line because fail is marked noreturn.
    CastType castOf(const std::string& name) {
        if (name == "text" || name == "varchar") return CastType::text;
        if (name == "int" || name == "integer" || name == "int4" || name == "int8" || name == "bigint") {
            return CastType::integer;
        }
        if (name == "numeric" || name == "float" || name == "float8" || name == "real") return CastType::numeric;
        fail("Conversão não aceita: " + name);
    }

    void skipBlanks() {
        while (position_ < text_.size() && isBlank(text_[position_])) ++position_;
    }
    char peek() const { return peekAt(0); }
    // Past the end it yields a NUL, which matches none of the delimiters tested, so the parsing
    // steps can look ahead without their own bounds checks.
    char peekAt(std::size_t ahead) const {
        return position_ + ahead < text_.size() ? text_[position_ + ahead] : '\0';
    }
    // The position reported is the zero-based byte where parsing stopped, which may lie after the
    // offending word: a bad cast is reported at its end.
    [[noreturn]] void fail(const std::string& what) const {
        throw parseError("\"failed to parse select parameter (" + std::string(text_) + ")\"",
                         what + " na posição " + std::to_string(position_));
    }

    std::string_view text_;
    std::size_t position_ = 0;
};

struct OperatorName {
    std::string_view name;
    FilterOperator op;
};
// Names are compared whole, so `gt` cannot match `gte` and the order of entries does not matter.
// An operator is accepted in requests once it has an entry here.
constexpr OperatorName operatorNames[] = {
    {"eq", FilterOperator::eq},       {"neq", FilterOperator::neq},     {"gt", FilterOperator::gt},
    {"gte", FilterOperator::gte},     {"lt", FilterOperator::lt},       {"lte", FilterOperator::lte},
    {"like", FilterOperator::like},   {"ilike", FilterOperator::ilike}, {"is", FilterOperator::is},
    {"in", FilterOperator::in},       {"cs", FilterOperator::cs},       {"cd", FilterOperator::cd},
};

// Declared ahead because parseTree and parseTreeItem call each other.
Filter parseTreeItem(std::string_view item, int depth);

// Parses a parenthesised list into one allOf or anyOf node. The depth passed down grows by one per
// tree level, so nested `and(`/`or(` groups meet the same limit as embeds.
Filter parseTree(bool anyOf, bool negated, std::string_view text, int depth) {
    if (depth > maxDepth) throw parseError("Filtros and/or aninhados demais");
    text = trimmed(text);
    if (text.size() < 2 || text.front() != '(' || text.back() != ')') {
        throw parseError("\"failed to parse logic tree (" + std::string(text) + ")\"", "Esperado (filtro,filtro,…)");
    }
    Filter tree;
    tree.kind = anyOf ? Filter::Kind::anyOf : Filter::Kind::allOf;
    tree.negated = negated;
    // The outer parentheses are cut first so that commas between the filters sit at depth 0. `()`
    // leaves one empty part, which parseTreeItem refuses, so a tree has at least one child.
    for (const auto part : splitTopLevel(text.substr(1, text.size() - 2), ',')) {
        tree.children.push_back(parseTreeItem(trimmed(part), depth + 1));
    }
    return tree;
}

Filter parseTreeItem(std::string_view item, int depth) {
    bool negated = false;
    std::string_view rest = item;
    if (rest.starts_with("not.")) {
        negated = true;
        rest.remove_prefix(4);
    }
    // The cut leaves the opening parenthesis in place, since parseTree expects it: `and(a.eq.1)`
    // is passed on as `(a.eq.1)`. A `not.` in front negates the whole group; a single condition
    // carries its own after the column, as in `a.not.eq.1`.
    if (rest.starts_with("and(")) return parseTree(false, negated, rest.substr(3), depth);
    if (rest.starts_with("or(")) return parseTree(true, negated, rest.substr(2), depth);
    // column.operator.value; a quoted column may hold dots
    std::string column;
    std::size_t dot = 0;
    if (item.starts_with('"')) {
        const auto close = item.find('"', 1);
        if (close == std::string_view::npos || close + 1 >= item.size() || item[close + 1] != '.') {
            throw parseError("Filtro inválido", std::string(item));
        }
        column = std::string(item.substr(1, close - 1));
        dot = close + 1;
    } else {
        dot = item.find('.');
        if (dot == std::string_view::npos) throw parseError("Filtro inválido", std::string(item));
        column = std::string(item.substr(0, dot));
    }
    requireName(column, item);
    if (column.find('.') != std::string::npos) throw parseError("Filtro inválido", std::string(item));
    Filter filter = parseFilterValue(std::move(column), item.substr(dot + 1));
    // Inside a tree a value may be quoted to protect commas and parentheses: `name.eq."a,b"`
    // compares with `a,b`. Plain parameters skip this step and keep their quotes as text. `in`
    // values were already unquoted one by one.
    if (filter.op != FilterOperator::in) filter.value = unquote(filter.value);
    return filter;
}

}  // namespace

// Looks at the main table's scope alone: filters on an embed, a limit or an order do not narrow
// which main rows a write touches.
bool Query::hasFilters() const {
    const auto root = scopes.find("");
    return root != scopes.end() && !root->second.filters.empty();
}

std::vector<SelectItem> parseSelect(std::string_view text) { return SelectParser(text).parseAll(); }

// Reads terms such as `name.desc.nullslast,id`. An empty value is refused, because it still yields
// one term with an empty column.
std::vector<OrderTerm> parseOrder(std::string_view text) {
    std::vector<OrderTerm> terms;
    for (const auto part : splitTopLevel(text, ',')) {
        const auto pieces = splitTopLevel(trimmed(part), '.');
        OrderTerm term;
        term.column = unquote(trimmed(pieces.front()));
        // splitTopLevel does not cut inside parentheses, so `tutors(name).asc` arrives with
        // `tutors(name)` as its first piece and can be recognised here.
        if (term.column.find('(') != std::string::npos) {
            throw parseError("\"failed to parse order (" + std::string(text) + ")\"",
                             "Ordenar por recurso embutido não é aceito");
        }
        requireName(term.column, text);
        bool directionSeen = false;
        bool nullsSeen = false;
        for (std::size_t i = 1; i < pieces.size(); ++i) {
            const auto piece = trimmed(pieces[i]);
            // The direction may come once and before the nulls word, so `a.nullsfirst.desc` and
            // `a.asc.desc` fall through to the error.
            if (!directionSeen && !nullsSeen && (piece == "asc" || piece == "desc")) {
                term.descending = piece == "desc";
                directionSeen = true;
            } else if (!nullsSeen && (piece == "nullsfirst" || piece == "nullslast")) {
                term.nullsFirst = piece == "nullsfirst";
                nullsSeen = true;
            } else {
                throw parseError("\"failed to parse order (" + std::string(text) + ")\"",
                                 "Esperado asc, desc, nullsfirst ou nullslast");
            }
        }
        terms.push_back(std::move(term));
    }
    return terms;
}

Filter parseFilterValue(std::string column, std::string_view text) {
    Filter filter;
    filter.column = std::move(column);
    if (text.starts_with("not.")) {
        filter.negated = true;
        text.remove_prefix(4);
    }
    // The first dot ends the operator; later dots belong to the value, so `eq.1.5` compares with
    // `1.5`.
    const auto dot = text.find('.');
    const std::string_view name = text.substr(0, dot);
    const OperatorName* found = nullptr;
    for (const auto& candidate : operatorNames) {
        if (candidate.name == name) found = &candidate;
    }
    if (!found) {
        throw parseError("\"failed to parse filter (" + std::string(text) + ")\"",
                         "Operador desconhecido ou não aceito: " + std::string(name));
    }
    filter.op = found->op;
    // Tested after the operator lookup, so `foo` is reported as unknown and `eq` as lacking its
    // value. `eq.` passes and means the empty string.
    if (dot == std::string_view::npos) {
        throw parseError("\"failed to parse filter (" + std::string(text) + ")\"", "Falta o valor depois do operador");
    }
    const std::string_view value = text.substr(dot + 1);
    if (filter.op == FilterOperator::is) {
        if (value != "null" && value != "not_null" && value != "true" && value != "false" && value != "unknown") {
            throw parseError("\"failed to parse filter (" + std::string(text) + ")\"",
                             "is aceita null, not_null, true, false ou unknown");
        }
    }
    if (filter.op == FilterOperator::in) {
        const auto list = trimmed(value);
        if (list.size() < 2 || list.front() != '(' || list.back() != ')') {
            throw parseError("\"failed to parse filter (" + std::string(text) + ")\"", "in espera (a,b,…)");
        }
        const auto inside = list.substr(1, list.size() - 2);
        // `in.()` is valid and leaves `values` empty, whereas `in.("")` holds one empty string.
        if (!trimmed(inside).empty()) {
            for (const auto item : splitTopLevel(inside, ',')) filter.values.push_back(unquote(trimmed(item)));
        }
        return filter;
    }
    filter.value = std::string(value);
    return filter;
}

Filter parseLogicTree(bool anyOf, bool negated, std::string_view text) { return parseTree(anyOf, negated, text, 0); }

Query parseQueryString(std::string_view queryString) {
    Query query;
    bool selected = false;
    // Cutting happens before decoding, so an encoded `%26` or `%3D` stays inside its value instead
    // of acting as a separator. The last piece sets `start` to size + 1, which ends the loop.
    for (const auto part : [&] {
             std::vector<std::string_view> parts;
             std::size_t start = 0;
             while (start <= queryString.size()) {
                 const auto end = std::min(queryString.find('&', start), queryString.size());
                 parts.push_back(queryString.substr(start, end - start));
                 start = end + 1;
             }
             return parts;
         }()) {
        if (part.empty()) continue;
        const auto equals = part.find('=');
        const std::string key = http::percentDecode(part.substr(0, equals), true);
        const std::string value = equals == std::string_view::npos ? std::string() : http::percentDecode(part.substr(equals + 1), true);
        if (key == "select") {
            query.select = parseSelect(value);
            selected = true;
            continue;
        }
        if (key == "on_conflict") {
            // A repeated on_conflict replaces the earlier list, as a repeated select, columns,
            // order, limit or offset does; filters add up instead, so `age=gte.1&age=lt.5` keeps
            // both.
            query.onConflict.clear();
            for (const auto name : splitTopLevel(value, ',')) {
                query.onConflict.push_back(unquote(trimmed(name)));
                requireName(query.onConflict.back(), value);
            }
            continue;
        }
        if (key == "columns") {
            std::vector<std::string> columns;
            for (const auto name : splitTopLevel(value, ',')) {
                columns.push_back(unquote(trimmed(name)));
                requireName(columns.back(), value);
            }
            query.columns = std::move(columns);
            continue;
        }
        // `a.b.c`: embed path `a.b`, then the column or the keyword
        std::string path;
        std::string last = key;
        bool negatedTree = false;
        if (const auto dot = key.rfind('.'); dot != std::string::npos) {
            path = key.substr(0, dot);
            last = key.substr(dot + 1);
            // `not` belongs to the keyword and not to the embed path: `not.or` negates a tree on
            // the main table, and `tutors.not.and` negates one on `tutors`.
            if ((last == "or" || last == "and") && (path == "not" || path.ends_with(".not"))) {
                negatedTree = true;
                path = path == "not" ? std::string() : path.substr(0, path.size() - 4);
            }
        }
        if (last.empty()) throw parseError("Parâmetro inválido", key);
        // Creates the scope on first mention, even for a path that names no embed in the select;
        // that is not checked here.
        Scope& scope = query.scopes[path];
        // These words win over columns of the same name. Such a column can still be filtered
        // inside a tree, as in `and=(limit.eq.5)`.
        if (last == "order") {
            scope.order = parseOrder(value);
        } else if (last == "limit") {
            scope.limit = parseCount(key, value);
        } else if (last == "offset") {
            scope.offset = parseCount(key, value);
        } else if (last == "or" || last == "and") {
            scope.filters.push_back(parseLogicTree(last == "or", negatedTree, value));
        } else {
            requireName(last, key);
            scope.filters.push_back(parseFilterValue(last, value));
        }
    }
    if (!selected) {
        SelectItem star;
        star.kind = SelectItem::Kind::star;
        query.select = {star};
    }
    return query;
}

}  // namespace pradelo::server::rest
