// Foods: saving a food with its nutrient values in one transaction, the food editors' reviews
// of base foods and of proposed corrections, and the ranking of foods by one nutrient.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <set>
#include <unordered_map>

#include "db/clock.hpp"
#include "db/dialect.hpp"
#include "db/sql_text.hpp"
#include "http/api_error.hpp"
#include "pradelo/engine/catalog.hpp"
#include "pradelo/engine/food_search.hpp"
#include "pradelo/engine/food_text.hpp"
#include "procedures/areas.hpp"
#include "procedures/membership.hpp"

namespace pradelo::server::procedures {

namespace {

using http::ApiError;

// Longest texts kept; longer ones are cut, not refused (labels pasted from a package).
constexpr std::size_t nameLimit = 200;
constexpr std::size_t sourceLimit = 300;
constexpr std::size_t packageLimit = 40;
constexpr std::size_t doseLimit = 80;
constexpr std::size_t maxCountries = 300;
constexpr std::size_t maxCorrectionIds = 1000;
constexpr std::int64_t maxRankingRows = 300;

const char* const notYourFood = "Só alimentos da sua clínica podem ser editados. Use \"Copiar para a clínica\".";

ApiError forbidden(std::string message) { return ApiError(http::Status::forbidden, "42501", "permission denied", std::move(message)); }
ApiError invalid(std::string message) { return ApiError(http::Status::bad_request, "22023", std::move(message)); }

void requireFoodEditor(ProcedureContext& context) {
    if (!isFoodEditor(context)) throw forbidden("Só a equipe de alimentos pode fazer isto.");
}

// The first `limit` characters of a UTF-8 text.
std::string cut(std::string text, std::size_t limit) {
    std::size_t at = 0;
    std::size_t characters = 0;
    while (at < text.size() && characters < limit) {
        ++at;
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
        ++characters;
    }
    text.resize(at);
    return text;
}

std::optional<std::string> cutText(const Arguments& fields, const char* name, std::size_t limit) {
    auto text = fields.optionalText(name, 100000);
    if (!text) return std::nullopt;
    return cut(std::move(*text), limit);
}

db::Value valueOf(const std::optional<std::string>& text) {
    return text ? db::Value(*text) : db::Value(nullptr);
}

// A stored amount from decimal text ("12.5", "12,5") or a JSON number: finite, not negative,
// and not weighing more than 100 g in 100 g.
double amountOf(const std::string& code, const nlohmann::json& value) {
    const std::string label = "Valor de " + code;
    double amount = NAN;
    if (value.is_number()) {
        amount = value.get<double>();
    } else if (value.is_string()) {
        std::string text = value.get<std::string>();
        std::replace(text.begin(), text.end(), ',', '.');
        const auto first = text.find_first_not_of(" \t");
        const auto last = text.find_last_not_of(" \t");
        if (first == std::string::npos) throw invalid(label + " vazio.");
        text = text.substr(first, last - first + 1);
        char* end = nullptr;
        errno = 0;
        amount = std::strtod(text.c_str(), &end);
        const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
            return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E';
        });
        if (!plain || end != text.c_str() + text.size() || errno == ERANGE) throw invalid(label + " não é um número.");
    } else {
        throw invalid(label + " não é um número.");
    }
    if (!std::isfinite(amount)) throw invalid(label + " não é um número.");
    if (amount < 0) throw invalid(label + " não pode ser negativo.");
    if (engine::isOver100g(code, amount)) throw invalid(label + " passa de 100 g em 100 g.");
    return amount + 0.0;  // "-0" is stored as 0
}

// Every code and value checked before anything is written.
std::vector<std::pair<std::string, double>> nutrientValues(const nlohmann::json& values) {
    std::vector<std::pair<std::string, double>> checked;
    for (const auto& [code, value] : values.items()) {
        if (!engine::findNutrient(code)) throw invalid("Nutriente desconhecido: " + cut(code, 60) + ".");
        checked.emplace_back(code, amountOf(code, value));
    }
    return checked;
}

struct StoredFood {
    std::optional<std::string> clinicId;
};

std::optional<StoredFood> storedFood(ProcedureContext& context, const std::string& id) {
    const auto rows = context.database.records("SELECT clinic_id FROM foods WHERE id = ?", {id});
    if (rows.empty()) return std::nullopt;
    return StoredFood{rows.front().optionalText("clinic_id")};
}

// Base rows: food editors; clinic rows: the clinic's admins and veterinarians.
void requireWrites(ProcedureContext& context, const StoredFood& food) {
    const bool allowed = food.clinicId ? writesClinic(context, *food.clinicId) : isFoodEditor(context);
    if (!allowed) throw forbidden(notYourFood);
}

void replaceNutrients(ProcedureContext& context, const std::string& foodId,
                      const std::vector<std::pair<std::string, double>>& values) {
    const std::string now = db::nowText();
    context.database.execute("DELETE FROM food_nutrients WHERE food_id = ?", {foodId});
    for (const auto& [code, amount] : values) {
        context.database.execute(
            "INSERT INTO food_nutrients (food_id, nutrient_code, amount_per_100g, created_at, updated_at, updated_by) "
            "VALUES (?, ?, ?, ?, ?, ?)",
            {foodId, code, amount, now, now, context.caller.userId});
    }
    // Who changed a food's values last, base foods above all.
    context.database.execute("UPDATE foods SET updated_at = ?, updated_by = ? WHERE id = ?", {now, context.caller.userId, foodId});
}

Answer saveFood(ProcedureContext& context) {
    const std::string id = context.args.uuid("p_id");
    const bool base = context.args.flag("p_base");
    const nlohmann::json& given = context.args.object("p_food");
    const Arguments fields(given);
    const auto values = nutrientValues(context.args.object("p_values"));

    auto name = cutText(fields, "name", nameLimit);
    if (!name) throw invalid("Informe o nome do alimento.");
    const std::string kind = fields.optionalText("kind", 20).value_or("alimento");
    if (kind != "alimento" && kind != "racao" && kind != "suplemento") throw invalid("Tipo de alimento desconhecido.");
    const auto species = fields.optionalText("species", 10);
    if (species && *species != "cao" && *species != "gato") throw invalid("Espécie deve ser \"cao\" ou \"gato\".");
    auto group = fields.optionalText("food_group", 40);
    if (kind != "alimento") group.reset();
    if (group && !engine::isFoodGroup(*group)) throw invalid("Grupo de alimento desconhecido.");
    const auto source = cutText(fields, "source", sourceLimit);
    const auto packageLabel = cutText(fields, "package_label", packageLimit);
    const auto doseLabel = cutText(fields, "dose_label", doseLimit);
    nlohmann::json countries = nlohmann::json::array();
    if (given.contains("countries") && !given["countries"].is_null()) {
        const auto& list = fields.list("countries", maxCountries);
        std::set<std::string> seen;
        for (const auto& code : list) {
            const std::string text = code.is_string() ? code.get<std::string>() : std::string();
            const bool valid = text.size() == 2 && std::all_of(text.begin(), text.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
            if (!valid) throw invalid("País deve ser um código de duas letras (ex.: BR).");
            if (seen.insert(text).second) countries.push_back(text);
        }
    }
    const auto clinicId = base ? std::nullopt : fields.optionalUuid("clinic_id");
    const std::string now = db::nowText();
    const std::vector<db::Value> columns{*name, kind, valueOf(species), valueOf(source), valueOf(group),
                                         valueOf(packageLabel), valueOf(doseLabel), countries.dump()};

    if (const auto stored = storedFood(context, id)) {
        // The id is the client's: a retry of a save that did land updates the same row.
        requireWrites(context, *stored);
        // A clinic food never becomes a base food nor moves to another clinic.
        if (base != !stored->clinicId.has_value()) throw forbidden(notYourFood);
        if (clinicId && stored->clinicId != clinicId) throw forbidden(notYourFood);
        std::vector<db::Value> parameters = columns;
        parameters.insert(parameters.end(), {now, context.caller.userId, id});
        context.database.execute(
            "UPDATE foods SET name = ?, kind = ?, species = ?, source = ?, food_group = ?, package_label = ?, dose_label = ?, "
            "countries = ?, updated_at = ?, updated_by = ? WHERE id = ?",
            parameters);
    } else {
        if (base) {
            requireFoodEditor(context);
        } else {
            if (!clinicId) throw invalid("Falta a clínica do alimento.");
            if (!writesClinic(context, *clinicId)) throw forbidden(notYourFood);
        }
        std::vector<db::Value> parameters{id, valueOf(clinicId)};
        parameters.insert(parameters.end(), columns.begin(), columns.end());
        // A base food the editors register stays hidden from users until it is validated.
        parameters.insert(parameters.end(), {base ? "pendente" : "validado", now, now, context.caller.userId});
        context.database.execute(
            "INSERT INTO foods (id, clinic_id, name, kind, species, source, food_group, package_label, dose_label, countries, "
            "review_status, created_at, updated_at, updated_by) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            parameters);
    }
    replaceNutrients(context, id, values);
    const auto row = context.database.records("SELECT id, review_status FROM foods WHERE id = ?", {id});
    return Json{{"id", id}, {"review_status", row.front().text("review_status")}, {"values", values.size()}};
}

Answer saveFoodNutrients(ProcedureContext& context) {
    const std::string id = context.args.uuid("p_food_id");
    const auto values = nutrientValues(context.args.object("p_values"));
    const auto stored = storedFood(context, id);
    if (!stored) throw ApiError(http::Status::not_found, "P0002", "Alimento não encontrado.");
    requireWrites(context, *stored);
    replaceNutrients(context, id, values);
    return Json{{"id", id}, {"values", values.size()}};
}

void requireBaseFood(ProcedureContext& context, const std::string& id) {
    const auto stored = storedFood(context, id);
    if (!stored) throw ApiError(http::Status::not_found, "P0002", "Alimento não encontrado.");
    if (stored->clinicId) throw invalid("Só alimentos da base passam por validação.");
}

// true validates a pending base food; false refuses the registration, which leaves the search
// (archived: menus that already use it keep resolving it).
Answer reviewBaseFood(ProcedureContext& context) {
    requireFoodEditor(context);
    const std::string id = context.args.uuid("p_food");
    const bool ok = context.args.flag("p_ok");
    requireBaseFood(context, id);
    const std::string now = db::nowText();
    if (ok) {
        context.database.execute("UPDATE foods SET review_status = 'validado', updated_at = ?, updated_by = ? WHERE id = ?",
                                 {now, context.caller.userId, id});
    } else {
        context.database.execute("UPDATE foods SET active = FALSE, updated_at = ?, updated_by = ? WHERE id = ?",
                                 {now, context.caller.userId, id});
    }
    const auto row = context.database.records("SELECT review_status, active FROM foods WHERE id = ?", {id});
    return Json{{"id", id}, {"review_status", row.front().text("review_status")}, {"active", row.front().flag("active")}};
}

void applyCorrection(ProcedureContext& context, const std::string& foodId, const std::string& field,
                     const std::optional<std::string>& newValue, const std::string& now) {
    if (field == "kind") {
        const std::string kind = newValue.value_or("");
        if (kind != "alimento" && kind != "racao" && kind != "suplemento") throw invalid("Correção com tipo desconhecido.");
        context.database.execute(
            "UPDATE foods SET kind = ?, food_group = CASE WHEN ? = 'alimento' THEN food_group ELSE NULL END WHERE id = ?",
            {kind, kind, foodId});
        return;
    }
    if (!engine::findNutrient(field)) throw invalid("Correção de um campo desconhecido: " + cut(field, 60) + ".");
    const bool empty = !newValue || newValue->find_first_not_of(" \t") == std::string::npos;
    if (empty) {
        context.database.execute("DELETE FROM food_nutrients WHERE food_id = ? AND nutrient_code = ?", {foodId, field});
        return;
    }
    const double amount = amountOf(field, *newValue);
    context.database.execute("DELETE FROM food_nutrients WHERE food_id = ? AND nutrient_code = ?", {foodId, field});
    context.database.execute(
        "INSERT INTO food_nutrients (food_id, nutrient_code, amount_per_100g, created_at, updated_at, updated_by) "
        "VALUES (?, ?, ?, ?, ?, ?)",
        {foodId, field, amount, now, now, context.caller.userId});
}

// Decides exactly the corrections the editor saw: one that arrived after the page loaded
// stays open, as does one already decided by someone else.
Answer reviewFoodCorrections(ProcedureContext& context) {
    requireFoodEditor(context);
    const std::string foodId = context.args.uuid("p_food");
    const bool apply = context.args.flag("p_apply");
    const auto& ids = context.args.list("p_ids", maxCorrectionIds);
    requireBaseFood(context, foodId);
    nlohmann::json wanted = nlohmann::json::array();
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const nlohmann::json one{{"id", ids[i]}};
        wanted.push_back(Arguments(one).uuid("id"));
    }
    const std::string now = db::nowText();
    std::size_t decided = 0;
    db::SqlText open;
    open << "SELECT id, field, new_value FROM food_corrections WHERE food_id = ";
    open.bind(foodId);
    open << " AND status = 'pendente' AND ";
    db::dialect::inJsonList(open, "id", wanted.dump());
    open << " ORDER BY created_at, id";
    for (const auto& row : context.database.records(open.text, open.parameters)) {
        if (apply) applyCorrection(context, foodId, row.text("field"), row.optionalText("new_value"), now);
        context.database.execute("UPDATE food_corrections SET status = ?, decided_by = ?, decided_at = ?, updated_at = ? WHERE id = ?",
                                 {apply ? "aplicada" : "recusada", context.caller.userId, now, now, row.text("id")});
        ++decided;
    }
    if (apply && decided > 0) {
        context.database.execute("UPDATE foods SET updated_at = ?, updated_by = ? WHERE id = ?", {now, context.caller.userId, foodId});
    }
    return Json{{"decided", decided}};
}

// The group of an unclassified food, read from its name once per process: the ranking by group
// would otherwise classify every food of the nutrient on every call.
std::optional<std::string> groupOf(const std::string& name, const std::optional<std::string>& storedGroup) {
    static std::mutex guard;
    static std::unordered_map<std::string, std::optional<std::string>> known;
    constexpr std::size_t maxKnown = 500000;
    const std::string key = storedGroup.value_or("") + '\x1f' + name;
    {
        const std::lock_guard lock(guard);
        if (const auto found = known.find(key); found != known.end()) return found->second;
    }
    auto group = engine::groupOfFood({name, "alimento", storedGroup});
    const std::lock_guard lock(guard);
    if (known.size() >= maxKnown) known.clear();
    known.emplace(key, group);
    return group;
}

Answer productQueueCount(ProcedureContext& context) {
    if (!isFoodEditor(context)) return Json(0);
    const auto rows = context.database.records("SELECT COUNT(*) AS waiting FROM product_submissions WHERE status = 'enviado'");
    return Json(rows.front().integer("waiting").value_or(0));
}

// Foods by the amount of one nutrient, every filter applied on the server before the limit:
// reading a fixed number of rows first and filtering after would miss foods further down.
Answer foodRanking(ProcedureContext& context) {
    const std::string clinicId = context.args.uuid("p_clinic");
    if (!memberOf(context, clinicId)) throw forbidden("Você não faz parte desta clínica.");
    const std::string nutrient = context.args.text("p_nutrient", 60);
    if (!engine::findNutrient(nutrient)) throw invalid("Nutriente desconhecido: " + nutrient + ".");
    const std::string order = context.args.optionalText("p_order", 10).value_or("mais");
    if (order != "mais" && order != "menos") throw invalid("A ordem deve ser \"mais\" ou \"menos\".");
    const std::string type = context.args.optionalText("p_type", 40).value_or("todos");
    const std::string table = context.args.optionalText("p_table", 20).value_or("todas");
    const auto query = context.args.optionalText("p_query", 200);
    const auto limit = context.args.optionalInteger("p_limit", 1, maxRankingRows).value_or(maxRankingRows);

    std::optional<std::string> group;
    std::string sql =
        "SELECT f.id, f.name, f.kind, f.food_group, f.clinic_id, f.product_menu_id, n.amount_per_100g AS amount "
        "FROM food_nutrients n JOIN foods f ON f.id = n.food_id "
        "WHERE n.nutrient_code = ? AND f.active AND (f.clinic_id = ? OR (f.clinic_id IS NULL AND (f.review_status = 'validado' OR ?)))";
    std::vector<db::Value> parameters{nutrient, clinicId, std::int64_t{isFoodEditor(context) ? 1 : 0}};
    if (type == "alimento" || type == "racao" || type == "suplemento") {
        sql += " AND f.kind = ?";
        parameters.emplace_back(type);
    } else if (type == "produtos") {
        sql += " AND f.clinic_id = ? AND f.product_menu_id IS NOT NULL";
        parameters.emplace_back(clinicId);
    } else if (type.starts_with("g:") && engine::isFoodGroup(type.substr(2))) {
        group = type.substr(2);
        sql += " AND f.kind = 'alimento'";
    } else if (type != "todos") {
        throw invalid("Tipo de alimento desconhecido.");
    }
    if (table != "todas") {
        // Rações, supplements and clinic foods pass every table.
        sql += " AND NOT (f.clinic_id IS NULL AND f.kind = 'alimento' AND COALESCE(f.food_table, 'pradelo') <> ?)";
        parameters.emplace_back(table);
    }
    sql += order == "mais" ? " ORDER BY n.amount_per_100g DESC, n.food_id" : " ORDER BY n.amount_per_100g ASC, n.food_id";
    // Without a filter read here, the place in the answer is the rank: the database may stop early.
    if (!group && !query) {
        sql += " LIMIT ?";
        parameters.emplace_back(limit);
    }

    const std::string folded = query ? engine::foldFoodKey(*query) : std::string();
    Json rows = Json::array();
    std::int64_t rank = 0;
    for (const auto& row : context.database.records(sql, parameters)) {
        const std::string name = row.text("name");
        if (group && groupOf(name, row.optionalText("food_group")) != group) continue;
        ++rank;  // the place before the text filter
        if (!folded.empty() && engine::foldFoodKey(name).find(folded) == std::string::npos) continue;
        rows.push_back({{"rank", rank},
                        {"food_id", row.text("id")},
                        {"name", name},
                        {"kind", row.text("kind")},
                        {"product", !row.isNull("product_menu_id")},
                        {"clinic_id", row.optionalText("clinic_id") ? Json(*row.optionalText("clinic_id")) : Json(nullptr)},
                        {"amount_per_100g", row.number("amount").value_or(0)}});
        if (static_cast<std::int64_t>(rows.size()) >= limit) break;
    }
    return rows;
}

}  // namespace

void addFoodProcedures(ProcedureRegistry& registry) {
    registry.add("save_food", {saveFood});
    registry.add("save_food_nutrients", {saveFoodNutrients});
    registry.add("review_base_food", {reviewBaseFood});
    registry.add("review_food_corrections", {reviewFoodCorrections});
    registry.add("product_queue_count", {productQueueCount});
    registry.add("food_ranking", {foodRanking});
}

}  // namespace pradelo::server::procedures
