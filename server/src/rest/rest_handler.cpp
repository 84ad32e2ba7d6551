/*
 * Answers one request to a table under /rest/v1/, from the URL and headers to the finished HTTP
 * response. handleRest sets a time limit on the database, builds a RestRequest, which resolves the
 * table, the query, the preferences and the caller's rights, and calls answer() to dispatch on the
 * HTTP method. Reads have SelectBuilder write SQL that returns the rows as ready JSON text. Writes
 * run in a transaction: the row keys are settled, hooks run around the change, and written() reads
 * the rows back if wanted, commits, and then runs the work queued for after the commit. Exceptions
 * become error responses in handleRest.
 */
#include "rest/rest_handler.hpp"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <functional>
#include <optional>

#include <nlohmann/json.hpp>

#include "common/json_text.hpp"
#include "log.hpp"
#include "rest/database_errors.hpp"
#include "rest/query_parser.hpp"
#include "rest/rest_error.hpp"
#include "rest/select_builder.hpp"
#include "rest/write_hooks.hpp"
#include "rest/write_operations.hpp"

namespace pradelo::server::rest {

namespace {

// The most rows one read answers; longer lists are read page by page.
constexpr std::int64_t maxRows = 1000;
// Ordinary reads take milliseconds; a request shaped to keep SQLite busy is stopped here.
constexpr std::chrono::seconds statementTime{10};
constexpr std::string_view restPrefix = "/rest/v1/";
constexpr const char* jsonType = "application/json; charset=utf-8";
constexpr const char* objectType = "application/vnd.pgrst.object+json; charset=utf-8";

// Only representation changes the answer: minimal, headersOnly and no preference at all send a
// write's result without rows.
enum class ReturnKind { minimal, representation, headersOnly };

struct Preferences {
    std::optional<ReturnKind> returnKind;
    bool countExact = false;
    Resolution resolution = Resolution::none;
    bool missingIsDefault = false;
    // The recognized preferences as the client wrote them, sent back in Preference-Applied.
    std::vector<std::string> applied;
};

// The query string is a view into the request, still percent-encoded, so a Target must not outlive
// the request.
struct Target {
    std::string table;
    std::string_view queryString;
};

// The JSON is the text of an array; the defaults stand for a result without rows.
struct Answer {
    std::string json = "[]";
    std::int64_t rows = 0;
};

// For /rest/v1/patients?id=eq.5 this gives the table "patients" and the query string "id=eq.5".
// The split at the question mark comes before decoding, so an encoded one stays part of the name.
Target targetOf(const http::Request& request) {
    std::string_view target(request.target().data(), request.target().size());
    const auto question = target.find('?');
    std::string_view path = target.substr(0, question);
    const std::string_view queryString = question == std::string_view::npos ? std::string_view() : target.substr(question + 1);
    if (path.starts_with(restPrefix)) path.remove_prefix(restPrefix.size());
    const std::string table = http::percentDecode(path, false);
    // Tested after decoding, so a slash written as %2F is refused as well.
    if (table.empty() || table.find('/') != std::string::npos) {
        throw ApiError(http::Status::not_found, "PGRST125", "Invalid path specified in request URL");
    }
    return {table, queryString};
}

Preferences preferencesOf(const http::Request& request) {
    Preferences preferences;
    // The header may occur several times and each may hold a comma-separated list. When two
    // preferences contradict each other, the later one wins, though both are listed as applied.
    for (auto [it, end] = request.equal_range("Prefer"); it != end; ++it) {
        std::string_view all(it->value().data(), it->value().size());
        while (!all.empty()) {
            const auto comma = all.find(',');
            std::string_view item = all.substr(0, comma);
            all = comma == std::string_view::npos ? std::string_view() : all.substr(comma + 1);
            while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
            while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
            bool known = true;
            if (item == "return=minimal") preferences.returnKind = ReturnKind::minimal;
            else if (item == "return=representation") preferences.returnKind = ReturnKind::representation;
            else if (item == "return=headers-only") preferences.returnKind = ReturnKind::headersOnly;
            else if (item == "count=exact") preferences.countExact = true;
            else if (item == "resolution=merge-duplicates") preferences.resolution = Resolution::mergeDuplicates;
            else if (item == "resolution=ignore-duplicates") preferences.resolution = Resolution::ignoreDuplicates;
            else if (item == "missing=default") preferences.missingIsDefault = true;
            else known = false;  // unknown preferences are ignored, as the protocol allows
            if (known) preferences.applied.emplace_back(item);
        }
    }
    return preferences;
}

// `Range: 0-999` (items)
std::optional<Paging> rangeOf(const http::Request& request) {
    // "0-24" gives offset 0 and limit 25, and "50-" gives offset 50 with the limit left open for
    // pagingOf to fill in. A header without a dash or without a readable start counts as absent,
    // while a readable start with an unreadable or smaller end is refused.
    const std::string header = http::headerValue(request, "Range");
    std::string_view range = header;
    if (range.starts_with("items=")) range.remove_prefix(6);
    const auto dash = range.find('-');
    if (range.empty() || dash == std::string_view::npos) return std::nullopt;
    std::int64_t first = 0;
    const auto firstText = range.substr(0, dash);
    if (std::from_chars(firstText.data(), firstText.data() + firstText.size(), first).ec != std::errc() || first < 0) {
        return std::nullopt;
    }
    Paging paging{std::nullopt, first};
    const auto lastText = range.substr(dash + 1);
    std::int64_t last = 0;
    if (!lastText.empty()) {
        if (std::from_chars(lastText.data(), lastText.data() + lastText.size(), last).ec != std::errc() || last < first) {
            throw ApiError(http::Status::range_not_satisfiable, "PGRST103", "Requested range not satisfiable");
        }
        // Both ends are inclusive, hence the added one: "0-999" gives min(999, 999) + 1 = 1000
        // rows.
        paging.limit = std::min(last - first, maxRows - 1) + 1;  // no overflow near the int64 limit
    }
    return paging;
}

// Both headers are checked whatever the method; an absent or empty one passes.
void requirePublicSchema(const http::Request& request) {
    for (const char* name : {"Accept-Profile", "Content-Profile"}) {
        const auto profile = http::headerValue(request, name);
        if (!profile.empty() && profile != "public") {
            throw ApiError(http::Status::not_acceptable, "PGRST106", "The schema must be one of the following: public");
        }
    }
}

nlohmann::json bodyJson(const http::Request& request) {
    auto body = common::parseJson(request.body());
    // Valid JSON that is a bare number, string or null is refused too, so the writes deal only
    // with an object or an array.
    if (body.is_discarded() || !(body.is_object() || body.is_array())) {
        throw ApiError(http::Status::bad_request, "PGRST102", "Empty or invalid json", "O corpo precisa ser JSON.");
    }
    return body;
}

// Removes null members of objects at any depth but keeps null elements of arrays, so their
// positions hold: {"a":null,"b":[null,{"c":null}]} becomes {"b":[null,{}]}.
void stripNulls(nlohmann::json& value) {
    if (value.is_array()) {
        for (auto& item : value) stripNulls(item);
    } else if (value.is_object()) {
        for (auto it = value.begin(); it != value.end();) {
            if (it->is_null()) {
                // Erasing invalidates the current iterator, so the loop goes on from the one erase
                // returns and advances by itself only in the other branch.
                it = value.erase(it);
            } else {
                stripNulls(*it);
                ++it;
            }
        }
    }
}

// Expects one row with the JSON text in the first column and the row count in the second. A column
// of another type, such as null, leaves the default of "[]" or 0.
Answer fetchRows(db::Database& database, const SqlText& sql) {
    const auto rows = database.query(sql.text, sql.parameters);
    Answer answer;
    if (rows.empty()) return answer;
    if (const auto* json = std::get_if<std::string>(&rows.front()[0])) answer.json = *json;
    if (const auto* count = std::get_if<std::int64_t>(&rows.front()[1])) answer.rows = *count;
    return answer;
}

std::int64_t countRows(db::Database& database, const SqlText& sql) {
    const auto rows = database.query(sql.text, sql.parameters);
    const auto* count = rows.empty() ? nullptr : std::get_if<std::int64_t>(&rows.front()[0]);
    return count ? *count : 0;
}

std::string contentRange(std::int64_t offset, std::int64_t rows, std::optional<std::int64_t> total) {
    const std::string totalText = total ? std::to_string(*total) : "*";
    if (rows == 0) return "*/" + totalText;
    return std::to_string(offset) + "-" + std::to_string(offset + rows - 1) + "/" + totalText;
}

// Holds the state of a single request. It keeps references to the request, database, registry and
// options, so these must outlive it, and answer() is meant to follow a constructor that did not
// throw.
class RestRequest {
public:
    RestRequest(const http::Request& request, const auth::Caller& caller, db::Database& database,
                const SchemaRegistry& registry, const RestOptions& options)
        : request_(request), database_(database), registry_(registry), options_(options) {
        // The checks run from the headers and URL to the rights, which come last because loading
        // them may need the database. A throw here reaches handleRest before it knows the table.
        requirePublicSchema(request);
        const auto target = targetOf(request);
        table_ = registry.table(target.table);
        if (!table_) {
            throw ApiError(http::Status::not_found, "PGRST205",
                            "Could not find the table 'public." + target.table + "' in the schema cache");
        }
        query_ = parseQueryString(target.queryString);
        preferences_ = preferencesOf(request);
        const auto accept = http::headerValue(request, "Accept");
        // Asking for the object type means the client expects exactly one row and wants it without
        // the surrounding array.
        singular_ = accept.find("application/vnd.pgrst.object+json") != std::string::npos;
        stripNulls_ = accept.find("nulls=stripped") != std::string::npos;
        rights_ = CallerRights::load(database, registry, caller, options.hasSecondFactor, options.rightsCache);
    }

    http::Response answer() {
        switch (request_.method()) {
            case http::beast_http::verb::get:
            // HEAD takes the same path as GET, queries included, and respond drops the body at the
            // end.
            case http::beast_http::verb::head: return read();
            case http::beast_http::verb::post: return insert();
            case http::beast_http::verb::patch: return update();
            case http::beast_http::verb::delete_: return remove();
            default:
                throw ApiError(http::Status::method_not_allowed, "PGRST117",
                                "Unsupported HTTP method: " + std::string(request_.method_string()));
        }
    }

    // Never null once the constructor has finished, since an unknown table throws there.
    const Table* table() const { return table_; }

private:
    http::Response read() {
        SelectBuilder builder(registry_, rights_, query_);
        // The same condition serves the rows and the count, so the total covers the filters but
        // not the paging.
        const SqlText condition = builder.requestCondition(*table_, Operation::read);
        const Paging paging = pagingOf();
        const Answer rows = fetchRows(database_, builder.rowsJson(*table_, condition, paging));
        builder.requireKnownScopes();
        std::optional<std::int64_t> total;
        if (preferences_.countExact) total = countRows(database_, builder.count(*table_, condition));
        if (singular_) requireOneRow(rows.rows);
        // With a total of 45, offset 0 and 45 rows the answer is 200; with 20 rows, or a later
        // offset, it is 206. Without count=exact the total is unknown and the status stays 200.
        const bool partial = total && (paging.offset > 0 || paging.offset + rows.rows < *total);
        auto response = respond(partial ? http::Status::partial_content : http::Status::ok, rows);
        response.set("Content-Range", contentRange(paging.offset, rows.rows, total));
        return finish(std::move(response));
    }

    http::Response insert() {
        // The body is parsed before the transaction opens, so invalid JSON is refused without
        // starting one.
        const auto body = bodyJson(request_);
        db::Transaction transaction(database_);
        const WriteContext context{database_, registry_, *table_, query_, rights_};
        InsertOptions options;
        options.resolution = preferences_.resolution;
        options.missingIsDefault = preferences_.missingIsDefault;
        const auto rowids = insertRows(context, body, options);
        const bool upsert = preferences_.resolution != Resolution::none;
        // The hooks run inside the transaction, so one that throws keeps written() from being
        // reached and the rows from being committed.
        runHooks(rowids, &WriteHooks::afterWrite, upsert ? WriteKind::upsert : WriteKind::insert, &body);
        return written(transaction, rowids, {}, http::Status::created);
    }

    http::Response update() {
        requireFilters("UPDATE");
        const auto body = bodyJson(request_);
        db::Transaction transaction(database_);
        const WriteContext context{database_, registry_, *table_, query_, rights_};
        // The keys are settled before the change because it may touch the very columns the filter
        // tests: after a PATCH on status=eq.open that sets status to closed, the same filter would
        // no longer find the rows.
        const auto rowids = matchingRowids();
        // The same object goes to the hooks before and after the update, so the first stage can
        // hand what it noted about the old rows to the second.
        nlohmann::json carried = nlohmann::json::object();
        runHooks(rowids, &WriteHooks::beforeUpdate, WriteKind::update, &body, &carried);
        updateRows(context, rowids, body);
        runHooks(rowids, &WriteHooks::afterWrite, WriteKind::update, &body, &carried);
        return written(transaction, rowids, {}, http::Status::ok);
    }

    http::Response remove() {
        requireFilters("DELETE");
        db::Transaction transaction(database_);
        const WriteContext context{database_, registry_, *table_, query_, rights_};
        const auto rowids = matchingRowids();
        // The answer shows the rows as they were before they went away.
        const Answer before = wantsRows() ? representation(rowids) : Answer{"[]", static_cast<std::int64_t>(rowids.size())};
        // Runs while the rows are still in the table, so the hooks can read them by key.
        runHooks(rowids, &WriteHooks::beforeDelete, WriteKind::remove);
        deleteRows(context, rowids);
        // Passing the earlier answer keeps written() from reading back rows that no longer exist.
        return written(transaction, rowids, before, http::Status::ok);
    }

    // The stage is a pointer to the WriteHooks method to call, which lets the write paths share
    // this one way of building the context. Without hooks it does nothing. The context is given
    // afterCommit_, whose entries written() runs once the commit is done.
    void runHooks(const std::vector<std::int64_t>& rowKeys, void (WriteHooks::*stage)(HookContext&) const, WriteKind kind,
                  const nlohmann::json* body = nullptr, nlohmann::json* carried = nullptr) {
        if (!options_.hooks) return;
        HookContext context{database_, rights_.caller, table_->name, rowKeys, afterCommit_, kind, body, carried};
        (options_.hooks->*stage)(context);
    }

    // The write is committed and answered whatever these do: a failure is logged, not reported.
    void runAfterCommit() {
        for (const auto& work : afterCommit_) {
            // The try sits inside the loop so that a failing entry does not keep the next ones
            // from running.
            try {
                work();
            } catch (const std::exception& error) {
                logLine(std::string("depois da gravação em ") + table_->name + ": " + error.what());
            }
        }
        afterCommit_.clear();
    }

    std::vector<std::int64_t> matchingRowids() {
        SelectBuilder builder(registry_, rights_, query_);
        // Asks for write access, not read access. If no row qualifies the list is empty and the
        // write affects nothing; that is an error only when the client wanted a single object.
        const SqlText sql = builder.rowKeys(*table_, builder.requestCondition(*table_, Operation::write));
        std::vector<std::int64_t> rowids;
        for (const auto& row : database_.query(sql.text, sql.parameters)) {
            if (const auto* rowid = std::get_if<std::int64_t>(&row.front())) rowids.push_back(*rowid);
        }
        return rowids;
    }

    Answer representation(const std::vector<std::int64_t>& rowids) {
        SelectBuilder builder(registry_, rights_, query_);
        // Selects by key and not by the request's filters, which the written rows may no longer
        // satisfy. The default Paging also leaves out the limit and the row cap that pagingOf
        // applies to reads.
        const SqlText condition = builder.rowKeyCondition(*table_, rowids);
        const Answer rows = fetchRows(database_, builder.rowsJson(*table_, condition, Paging{}));
        builder.requireKnownScopes();
        return rows;
    }

    // Finishes a write: reads the rows back when asked, checks a singular answer, commits.
    http::Response written(db::Transaction& transaction, const std::vector<std::int64_t>& rowids,
                           std::optional<Answer> known, http::Status withRows) {
        const auto affected = static_cast<std::int64_t>(rowids.size());
        // An answer made earlier is used first, then the rows are read back if the client wants
        // them; otherwise only their number is kept.
        Answer rows = known ? *known : (wantsRows() ? representation(rowids) : Answer{"[]", affected});
        rows.rows = affected;
        // Must stay before the commit: a PATCH that asks for one object but hits three rows throws
        // here and its changes are not committed.
        if (singular_) requireOneRow(affected);
        // Work after the commit (a stored file removed) must not run before the commit is on the
        // disk; without it only the answer waits for the disk, not this thread.
        if (afterCommit_.empty()) {
            transaction.commitBeforeAnswer();
        } else {
            transaction.commit();
        }
        runAfterCommit();
        const auto total = preferences_.countExact ? std::optional<std::int64_t>(affected) : std::nullopt;
        const bool created = withRows == http::Status::created;
        // Without rows the body is empty and the status is 201 for an insert or 204 for an update
        // or delete.
        http::Response response = wantsRows() ? respond(withRows, rows)
                                              : http::makeResponse(request_, created ? http::Status::created : http::Status::no_content, jsonType, "");
        response.set("Content-Range", created ? "*/" + (total ? std::to_string(*total) : std::string("*"))
                                              : contentRange(0, affected, total));
        return finish(std::move(response));
    }

    http::Response respond(http::Status status, const Answer& rows) {
        std::string body = rows.json;
        // Takes the outer brackets off the array, so [{"id":1}] becomes {"id":1}. This holds
        // because the callers have already required exactly one row; with two the result would not
        // be valid JSON.
        if (singular_ && body.size() >= 2) body = body.substr(1, body.size() - 2);
        if (stripNulls_) {
            // The text is parsed and written out again only when nulls must go; otherwise the
            // database's JSON is passed on as it is.
            auto parsed = nlohmann::json::parse(body);
            stripNulls(parsed);
            body = parsed.dump();
        }
        if (request_.method() == http::beast_http::verb::head) body.clear();
        auto response = http::makeResponse(request_, status, singular_ ? objectType : jsonType, std::move(body));
        return response;
    }

    http::Response finish(http::Response response) {
        if (!preferences_.applied.empty()) {
            std::string applied;
            for (const auto& item : preferences_.applied) applied += (applied.empty() ? "" : ", ") + item;
            response.set("Preference-Applied", applied);
        }
        if (request_.method() == http::beast_http::verb::head) {
            // HEAD tells the size of the GET answer without sending it.
            response.content_length(0);
        }
        return response;
    }

    bool wantsRows() const { return preferences_.returnKind == ReturnKind::representation; }

    // A limit or offset in the query string replaces the Range header completely, which is then
    // not even parsed. The cap comes last and covers each source: limit=5000 becomes 1000, and
    // offset=40 alone gives up to 1000 rows from the 41st on.
    Paging pagingOf() const {
        Paging paging;
        const auto root = query_.scopes.find("");
        if (root != query_.scopes.end() && (root->second.limit || root->second.offset)) {
            paging.limit = root->second.limit;
            paging.offset = root->second.offset.value_or(0);
        } else if (const auto range = rangeOf(request_)) {
            paging = *range;
        }
        paging.limit = std::min(paging.limit.value_or(maxRows), maxRows);
        return paging;
    }

    // Update and delete call this first, so a request that would hit the whole table is turned
    // away before its body is read or a transaction starts.
    void requireFilters(const char* statement) const {
        if (query_.hasFilters()) return;
        throw ApiError(http::Status::bad_request, "21000", std::string(statement) + " requires a WHERE clause",
                        "Alteração ou exclusão sem filtro recusada: informe quais linhas (por exemplo id=eq.…).");
    }

    // Zero rows are refused just like several, since neither can be given as one object.
    void requireOneRow(std::int64_t rows) const {
        if (rows == 1) return;
        throw ApiError(http::Status::not_acceptable, "PGRST116", "Cannot coerce the result to a single JSON object",
                        "The result contains " + std::to_string(rows) + " rows");
    }

    const http::Request& request_;
    db::Database& database_;
    const SchemaRegistry& registry_;
    const RestOptions& options_;
    const Table* table_ = nullptr;
    // Work to run after a successful commit; while it is empty, written() can choose the commit
    // that does not hold up this thread.
    std::vector<std::function<void()>> afterCommit_;
    Query query_;
    Preferences preferences_;
    CallerRights rights_;
    bool singular_ = false;
    bool stripNulls_ = false;
};


}  // namespace

http::Response handleRest(const http::Request& request, const auth::Caller& caller, db::Database& database,
                          const SchemaRegistry& registry, const RestOptions& options) {
    // Declared outside the try so that the handlers can name the table in constraint errors. It
    // stays null if the constructor throws, and restErrorFrom then takes the name from the
    // message.
    const Table* table = nullptr;
    // Created before the request object, so it covers the rights lookup, the queries and the
    // commit together. A statement it stops surfaces as a DatabaseError and is answered with
    // 57014.
    const db::TimeLimit timeLimit(database, statementTime);
    try {
        RestRequest rest(request, caller, database, registry, options);
        table = rest.table();
        return rest.answer();
    } catch (const ApiError& error) {
        // The specific types are caught before std::exception, which would otherwise swallow their
        // codes and texts and leave only the general internal error.
        return http::errorResponse(request, error);
    } catch (const db::DatabaseError& error) {
        return http::errorResponse(request, restErrorFrom(error, table));
    } catch (const std::exception&) {
        return http::errorResponse(request, ApiError(http::Status::internal_server_error, "XX000", "Erro interno do servidor."));
    }
}

}  // namespace pradelo::server::rest
