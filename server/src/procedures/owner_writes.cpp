// What the owner sends from the companion page: registrations and their undo, the pet's photo,
// vaccines, renewal requests. Each call resolves its token first and acts only on that link's
// clinic and patient; values come bounded from here, never as the page computed them (the
// level of a registration is recomputed by the engine over the patient's own registrations).
#include <algorithm>
#include <array>
#include <span>
#include <chrono>
#include <cmath>
#include <memory>
#include <sstream>

#include "auth/crypto.hpp"
#include "db/clock.hpp"
#include "db/time_zone.hpp"
#include "http/api_error.hpp"
#include "pradelo/engine/codes.hpp"
#include "pradelo/engine/companion.hpp"
#include "procedures/areas.hpp"
#include "procedures/membership.hpp"
#include "procedures/owner_link.hpp"
#include "records/followup_days.hpp"
#include "storage/storage_access.hpp"

namespace pradelo::server::procedures {

namespace {

using http::ApiError;
using namespace std::string_view_literals;

constexpr std::int64_t hour = 3600;
// A registration tells of the last two days; a few minutes ahead are a phone's clock, not the future.
constexpr std::int64_t pastSeconds = 48 * hour;
// Added to the current time when a future stamp is tested: at 10:00:00 a stamp of 10:05:00 still
// passes and 10:05:01 is refused.
constexpr std::int64_t clockSlackSeconds = 5 * 60;
// Measured from created_at, not occurred_at, so an entry about yesterday can still be undone for a
// full day after it was sent.
constexpr std::int64_t undoSeconds = 24 * hour;
constexpr std::int64_t renewalSeconds = 72 * hour;
constexpr std::size_t maxFiles = 6;
constexpr std::size_t maxNote = 1000;

// Builds the error without throwing it; the throw stays visible at the call, where the path ends.
ApiError invalid(const std::string& message) { return ApiError(http::Status::bad_request, "22023", message); }

std::int64_t nowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// db::stampText takes milliseconds, hence the factor. entryAdd stores occurred_at in this form and
// binds its range limits in the same form, so both sides of the comparison are written alike.
std::string stampOf(std::int64_t seconds) { return db::stampText(seconds * 1000); }

// Characters, not bytes, of a UTF-8 text.
std::size_t characters(const std::string& text) {
    std::size_t n = 0;
    // UTF-8 continuation bytes have 10 as their top two bits and are skipped, so one byte per
    // character is counted: "ção" has five bytes and gives 3.
    for (const char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    // Without this return a blank text would pass npos to substr, which throws. For " ab " first
    // is 1 and the last kept index is 2, so two characters are taken.
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// ---- the data of each kind, reduced to its keys with their bounds ----

enum class Field { flag, count, text, choice, textList, kg, scale };

// The meaning of low and high depends on field: a range for numbers, a maximum number of
// characters for text, the same maximum per item for textList, and nothing for flag and choice.
// choices is a view without ownership, so it has to point at arrays that outlive the rule, such as
// the constants below.
struct KeyRule {
    std::string_view key;
    Field field;
    double low = 0;
    double high = 0;
    std::span<const std::string_view> choices = {};
};

// The check-in has shorter lists of its own: "agitado" is accepted as the valor of an energia
// entry but refused as the energia of a checkin.
constexpr std::array energies{"normal"sv, "quieto"sv, "muito_quieto"sv, "agitado"sv};
constexpr std::array checkinEnergies{"normal"sv, "quieto"sv, "muito_quieto"sv};
constexpr std::array appetites{"normal"sv, "comeu_menos"sv, "nao_comeu"sv, "comeu_mais"sv};
constexpr std::array checkinAppetites{"normal"sv, "comeu_menos"sv, "nao_comeu"sv};
constexpr std::array intensities{"leve"sv, "moderada"sv, "intensa"sv};
constexpr std::array views{"cima"sv, "lado"sv, "outra"sv};

// keys is the complete set of data keys kept for the kind, apart from nota, which reducedData
// handles for every kind. An empty list therefore still allows a note.
struct KindRule {
    std::string_view kind;
    std::vector<KeyRule> keys;
};

// The table is built on the first call and lives until the program ends, which lets kindRule hand
// out references into it.
const std::vector<KindRule>& kindRules() {
    static const std::vector<KindRule> rules{
        {"checkin", {{"energia", Field::choice, 0, 0, checkinEnergies}, {"apetite", Field::choice, 0, 0, checkinAppetites},
                     {"tudo_bem", Field::flag}}},
        {"refeicao", {{"refeicao", Field::count, 1, 12}}},
        {"dose", {{"formula", Field::count, 1, 50}, {"dose", Field::count, 1, 24}}},
        {"vomito", {{"vezes", Field::count, 1, 10}, {"sangue", Field::flag}, {"aspecto", Field::text, 0, 80},
                    {"cor", Field::text, 0, 80}, {"quando", Field::text, 0, 80}, {"junto", Field::textList, 0, 40}}},
        {"fezes", {{"escala", Field::scale, 1, 7}, {"sangue", Field::flag}, {"muco", Field::flag}, {"vermes", Field::flag},
                   {"cor", Field::text, 0, 80}, {"volume", Field::text, 0, 80}, {"vezes", Field::count, 1, 10},
                   {"esforco", Field::flag}}},
        {"coceira", {{"intensidade", Field::choice, 0, 0, intensities}, {"onde", Field::text, 0, 200}}},
        {"apetite", {{"valor", Field::choice, 0, 0, appetites}}},
        {"energia", {{"valor", Field::choice, 0, 0, energies}}},
        {"peso", {{"kg", Field::kg, 0, engine::maxOwnerWeightKg}}},
        {"foto", {{"vista", Field::choice, 0, 0, views}}},
        {"exame", {{"qual", Field::text, 0, 200}}},
        {"outro", {}},
        {"mensagem", {}},
    };
    return rules;
}

// The match is exact, and an unknown kind throws instead of returning null, so callers can use the
// reference without a test.
const KindRule& kindRule(const std::string& kind) {
    for (const auto& rule : kindRules()) {
        if (rule.kind == kind) return rule;
    }
    throw invalid("Tipo de registro desconhecido.");
}

std::string keyText(std::string_view key) { return std::string(key); }

// The kept value, or null to drop it (empty texts, empty lists, false marks).
Json reducedValue(const KeyRule& rule, const Json& value) {
    const std::string key = keyText(rule.key);
    switch (rule.field) {
        case Field::flag:
            if (!value.is_boolean()) throw invalid("Valor inválido em " + key + ".");
            // A false mark is dropped because flagOf reads an absent key as false, so both forms
            // mean the same later.
            return value.get<bool>() ? Json(true) : Json(nullptr);
        case Field::count:
        case Field::kg:
        case Field::scale: {
            if (!value.is_number()) throw invalid("Valor inválido em " + key + ".");
            const double n = value.get<double>();
            const bool whole = rule.field != Field::kg;
            // A weight must be above its lower bound, so 0 kg is refused, while the other numbers
            // include both ends: vezes accepts 1 and 10 but not 11.
            const bool inside = rule.field == Field::kg ? n > rule.low && n <= rule.high : n >= rule.low && n <= rule.high;
            // These tests must come before the cast below, since converting a double that does not
            // fit the integer type is undefined. A count of 3.0 passes and is stored as 3; 2.5 is
            // refused as a count but can pass as a weight.
            if (!std::isfinite(n) || !inside || (whole && n != std::floor(n))) throw invalid("Valor fora dos limites em " + key + ".");
            return whole ? Json(static_cast<std::int64_t>(n)) : Json(n);
        }
        case Field::text: {
            if (!value.is_string()) throw invalid("Valor inválido em " + key + ".");
            const std::string text = trimmed(value.get<std::string>());
            // The length is taken after trimming, so surrounding blanks do not count against the
            // limit. A longer text is refused, not cut.
            if (characters(text) > static_cast<std::size_t>(rule.high)) throw invalid("Texto longo demais em " + key + ".");
            return text.empty() ? Json(nullptr) : Json(text);
        }
        case Field::choice: {
            if (!value.is_string()) throw invalid("Valor inválido em " + key + ".");
            const std::string text = value.get<std::string>();
            // An empty choice counts as unanswered and is dropped. Other text is compared
            // untrimmed, so "normal " with a trailing blank is refused.
            if (text.empty()) return nullptr;
            for (const auto choice : rule.choices) {
                if (choice == text) return text;
            }
            throw invalid("Valor inválido em " + key + ".");
        }
        case Field::textList: {
            // The limit of 10 counts the items as sent, before blank ones are dropped.
            if (!value.is_array() || value.size() > 10) throw invalid("Lista inválida em " + key + ".");
            Json kept = Json::array();
            for (const auto& item : value) {
                // Items go back through this function as plain text, so the recursion is one level
                // deep and a nested list is refused. With ["tosse", " "] the second item trims to
                // nothing and ["tosse"] is kept.
                const Json text = reducedValue({rule.key, Field::text, 0, rule.high}, item);
                if (!text.is_null()) kept.push_back(text);
            }
            return kept.empty() ? Json(nullptr) : kept;
        }
    }
    // Not reached for the listed Field values, whose cases all return or throw.
    return nullptr;
}

// The loop follows the rule's keys, not the input's, so unknown keys disappear without an error
// and cannot reach the stored JSON. A missing key is no error here either; whether the entry is
// complete is decided later by formReady.
Json reducedData(const KindRule& rule, const Json& data) {
    Json kept = Json::object();
    for (const auto& key : rule.keys) {
        const auto found = data.find(std::string(key.key));
        if (found == data.end()) continue;
        // "Não vi": the stool was not seen, which is an answer of its own.
        if (found->is_null()) {
            // The null has to stay in the result: formReady tests that escala is present, and
            // numberOf then reads it as no number. For other fields null is the same as absent.
            if (key.field == Field::scale) kept[keyText(key.key)] = nullptr;
            continue;
        }
        Json value = reducedValue(key, *found);
        if (!value.is_null()) kept[keyText(key.key)] = std::move(value);
    }
    // The note is read outside the table because it is allowed for every kind, including those
    // without keys.
    if (const auto note = data.find("nota"); note != data.end() && !note->is_null()) {
        const Json value = reducedValue({"nota", Field::text, 0, static_cast<double>(maxNote)}, *note);
        if (!value.is_null()) kept["nota"] = value;
    }
    return kept;
}

// As the owner would type it: a decimal comma.
std::string numberText(double n) {
    std::ostringstream out;
    // The stream's default precision keeps six significant digits, so 12.3456789 becomes
    // "12,3457". This text serves the readiness test alone; the stored weight keeps the full
    // double.
    out << n;
    std::string text = out.str();
    std::replace(text.begin(), text.end(), '.', ',');
    return text;
}

// Stored data is read defensively: rows the clinic wrote through the data service may hold
// anything, and must not stop an owner from registering.
bool flagOf(const Json& data, const char* key) {
    // The type is tested before get, which would throw on a mismatch. A stored "true" in quotes
    // thus reads as false.
    const auto found = data.find(key);
    return found != data.end() && found->is_boolean() && found->get<bool>();
}

std::string textOf(const Json& data, const char* key) {
    const auto found = data.find(key);
    return found != data.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// Returns nothing for null as well as for a missing key or another type, which keeps an unseen
// stool apart from any scale value.
std::optional<double> numberOf(const Json& data, const char* key) {
    const auto found = data.find(key);
    if (found == data.end() || !found->is_number()) return std::nullopt;
    return found->get<double>();
}

// Serves both the new entry and the stored ones, so the engine compares values read in the same
// way. Keys that a kind does not have end up as false, empty text or no number. The new entry
// passes an empty level because its level is what the engine is about to work out.
engine::OwnerRegistration registrationOf(const std::string& kind, const std::string& occurredAt, const Json& data,
                                         std::string level) {
    engine::OwnerRegistration r;
    r.kind = kind;
    r.occurredAt = occurredAt;
    r.vezes = numberOf(data, "vezes");
    r.sangue = flagOf(data, "sangue");
    r.escala = numberOf(data, "escala");
    r.vermes = flagOf(data, "vermes");
    r.intensidade = textOf(data, "intensidade");
    r.valor = textOf(data, "valor");
    r.energia = textOf(data, "energia");
    r.apetite = textOf(data, "apetite");
    r.level = std::move(level);
    return r;
}

// The decision belongs to the engine; this only fills its form. It expects data already reduced,
// so that a note of blanks counts as no note.
bool formReady(const std::string& kind, const Json& data, std::size_t files) {
    engine::RegistrationForm form;
    form.kind = kind;
    form.scaleChosen = data.contains("escala");
    form.value = textOf(data, "valor");
    form.intensity = textOf(data, "intensidade");
    // Without a weight, weightText keeps its default instead of receiving a made-up number.
    if (const auto kg = numberOf(data, "kg")) form.weightText = numberText(*kg);
    form.files = static_cast<int>(files);
    form.note = textOf(data, "nota");
    return engine::registrationReady(form).ready;
}

Json parsedObject(const std::string& text) {
    // With exceptions switched off, malformed text gives a discarded value, which is not an
    // object. Broken JSON, arrays and a plain null therefore all become {}.
    auto parsed = Json::parse(text, nullptr, false);
    return parsed.is_object() ? parsed : Json::object();
}

// Accepts a path only if it lies under this link's token, has an accepted file name and has a row
// in storage_objects. The prefix keeps one link from attaching files sent through another.
bool storedOwnerFile(ProcedureContext& context, const OwnerLink& link, const std::string& path, bool imagesOnly) {
    const std::string prefix = link.token + "/";
    // starts_with has to come first: it guarantees that the path is at least as long as the
    // prefix, and substr throws when its start lies past the end.
    if (!path.starts_with(prefix) || !storage::ownerFileName(std::string_view(path).substr(prefix.size()), imagesOnly)) return false;
    return !context.database.query("SELECT 1 FROM storage_objects WHERE bucket = 'tutor' AND path = ?", {path}).empty();
}

// Files of a registration: objects this token sent, as `<token>/<uuid>.<ext>`, at most 6.
Json checkedFiles(ProcedureContext& context, const OwnerLink& link, const std::string& kind) {
    Json files = Json::array();
    for (const auto& item : context.args.list("p_files", maxFiles)) {
        // One bad item refuses the whole registration instead of being left out. For kind "foto"
        // the name test is run with imagesOnly set.
        if (!item.is_string() || !storedOwnerFile(context, link, item.get<std::string>(), kind == "foto")) {
            throw invalid("Arquivo do registro não encontrado.");
        }
        // Repeated paths are kept once, in the order first sent, so the number of files given to
        // formReady counts distinct ones.
        if (std::find(files.begin(), files.end(), item) == files.end()) files.push_back(item);
    }
    return files;
}

std::int64_t occurredSeconds(ProcedureContext& context) {
    const std::string text = context.args.text("p_occurred_at", 40);
    std::int64_t seconds = 0;
    if (!db::parseStamp(text, seconds)) throw invalid("Horário do registro inválido.");
    // The clock is read once, so both limits refer to the same instant. A stamp exactly 172800
    // seconds old is accepted, one second older is refused.
    const std::int64_t now = nowSeconds();
    if (seconds > now + clockSlackSeconds) throw invalid("O horário do registro não pode estar no futuro.");
    if (seconds < now - pastSeconds) throw invalid("O registro só pode ser das últimas 48 horas.");
    return seconds;
}

// Every argument is checked before the INSERT, so a refused registration leaves no row. The reply
// carries the computed level and its reasons back to the page.
Answer entryAdd(ProcedureContext& context, OwnerLimits& limits) {
    const auto link = liveOwnerLink(context);
    limits.check(context, link.token);
    refusePreview(link);
    const std::string kind = context.args.text("p_kind", 20);
    const auto& rule = kindRule(kind);
    const std::int64_t at = occurredSeconds(context);
    const Json data = reducedData(rule, context.args.object("p_data"));
    const Json files = checkedFiles(context, link, kind);
    // This waits until the files are checked, because their number is part of what the engine
    // looks at.
    if (!formReady(kind, data, files.size())) throw invalid("Registro incompleto.");
    // p_level is the page's own reading; the stored level is always recomputed here.
    const std::string occurredAt = stampOf(at);
    // The window ends at the entry's own time, not at now, so a late registration is judged by
    // what came before it. The lower limit is exclusive and set one second further back: for an
    // entry at 10:00:00, one from 10:00:00 the day before still counts. Rows are chosen by
    // patient, so entries sent through the patient's other links are included.
    std::vector<engine::OwnerRegistration> earlier;
    for (const auto& row : context.database.records(
             "SELECT kind, occurred_at, data, level FROM tutor_entries WHERE clinic_id = ? AND patient_id = ? "
             "AND occurred_at > ? AND occurred_at <= ?",
             {link.clinicId, link.patientId, stampOf(at - 24 * hour - 1), occurredAt})) {
        earlier.push_back(registrationOf(row.text("kind"), row.text("occurred_at"), parsedObject(row.text("data")), row.text("level")));
    }
    const auto species = engine::requireSpecies(engine::speciesFromCode(link.species));
    // The new entry is not in the table yet, so it is not among the earlier ones and is not
    // counted twice.
    const auto level = engine::registrationLevel(species, registrationOf(kind, occurredAt, data, ""), earlier);
    const std::string id = auth::randomUuid();
    context.database.execute(
        "INSERT INTO tutor_entries (id, clinic_id, patient_id, link_id, kind, occurred_at, data, files, level) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {id, link.clinicId, link.patientId, link.id, kind, occurredAt, data.dump(), files.dump(), level.level});
    return Json{{"id", id}, {"level", level.level}, {"reasons", level.reasons}};
}

Answer entryUndo(ProcedureContext& context, OwnerLimits& limits) {
    const auto link = liveOwnerLink(context);
    limits.check(context, link.token);
    refusePreview(link);
    const std::string id = context.args.uuid("p_id");
    // Only what the owner sent through this patient's links, and only for a day.
    const std::vector<db::Value> where{id, link.clinicId, link.patientId, link.clinicId, link.patientId, stampOf(nowSeconds() - undoSeconds)};
    const std::string condition =
        " WHERE id = ? AND clinic_id = ? AND patient_id = ? AND link_id IN "
        "(SELECT id FROM tutor_links WHERE clinic_id = ? AND patient_id = ?) AND created_at >= ?";
    // The lookup supplies the 404, and it shares condition and values with the DELETE so that both
    // address the same row. An entry that is too old, belongs to another patient or does not exist
    // gets the same answer.
    if (context.database.query("SELECT 1 FROM tutor_entries" + condition, where).empty()) {
        throw ApiError(http::Status::not_found, "P0002", "Registro não encontrado.");
    }
    context.database.execute("DELETE FROM tutor_entries" + condition, where);
    return std::nullopt;
}

Answer petPhotoSet(ProcedureContext& context, OwnerLimits& limits) {
    const auto link = liveOwnerLink(context);
    limits.check(context, link.token);
    refusePreview(link);
    const std::string photo = context.args.text("p_photo", 200);
    if (!storedOwnerFile(context, link, photo, true)) throw invalid("Foto não encontrada.");
    // The column holds the storage path, not the image. A new photo replaces the earlier path, and
    // the earlier object's row in storage_objects is left as it was.
    context.database.execute("UPDATE patients SET tutor_photo = ? WHERE clinic_id = ? AND id = ?", {photo, link.clinicId, link.patientId});
    return std::nullopt;
}

// The day is parsed as midnight UTC and written back; a date that came back as another day, as 30
// February would if it rolled into March, fails the comparison. The fixed ten-character form also
// makes text order equal to date order, which vaccineAdd relies on.
bool validDay(const std::string& day) {
    std::int64_t seconds = 0;
    return day.size() == 10 && db::parseStamp(day + "T00:00:00Z", seconds) && stampOf(seconds).substr(0, 10) == day;
}

// "outra" is the one code that needs a name from the owner; the others stand for themselves.
constexpr std::array vaccineCodes{"polivalente_cao"sv, "antirrabica"sv, "gripe_canina"sv, "leishmaniose"sv, "giardia"sv,
                                  "triplice_felina"sv, "felv"sv, "fiv"sv, "outra"sv};

Answer vaccineAdd(ProcedureContext& context, OwnerLimits& limits, const std::string& defaultZone) {
    const auto link = liveOwnerLink(context);
    limits.check(context, link.token);
    refusePreview(link);
    const std::string vaccine = context.args.text("p_vaccine", 40);
    if (std::find(vaccineCodes.begin(), vaccineCodes.end(), vaccine) == vaccineCodes.end()) throw invalid("Vacina desconhecida.");
    // Stays empty for the listed vaccines, so a p_other_name sent along with one of them is
    // ignored and the column becomes NULL.
    std::optional<std::string> otherName;
    if (vaccine == "outra") {
        // A UTF-8 character takes up to four bytes, so 80 characters can need 320. The wider bound
        // leaves room for them, and the count below sets the real limit.
        otherName = context.args.optionalText("p_other_name", 400);
        if (!otherName || otherName->empty()) throw invalid("Escreva o nome da vacina.");
        if (characters(*otherName) > 80) throw invalid("O nome da vacina passa de 80 caracteres.");
    }
    const std::string applied = context.args.text("p_applied_on", 10);
    const auto next = context.args.optionalText("p_next_due_on", 10);
    if (!validDay(applied) || (next && !validDay(*next))) throw invalid("Data inválida.");
    // The owner's "today" is the clinic's, as on the clinic side.
    const std::string today = records::clinicTimeZone(context.database, link.clinicId, defaultZone)->today();
    // Both sides are year-month-day text, so the plain comparison follows the calendar:
    // "2024-05-09" sorts before "2024-05-10". A vaccine applied today is accepted.
    if (applied > today) throw invalid("A data da aplicação não pode estar no futuro.");
    // A next dose on the day of application passes; only an earlier one is refused.
    if (next && *next < applied) throw invalid("A próxima dose não pode ser antes da aplicação.");
    const auto place = context.args.optionalText("p_place", 120);
    const auto orNull = [](const std::optional<std::string>& text) { return text ? db::Value(*text) : db::Value(nullptr); };
    context.database.execute(
        "INSERT INTO patient_vaccines (id, clinic_id, patient_id, vaccine, other_name, applied_on, next_due_on, source, place) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, 'tutor', ?)",
        {auth::randomUuid(), link.clinicId, link.patientId, vaccine, orNull(otherName), applied, orNull(next), orNull(place)});
    return std::nullopt;
}

Answer vaccineRemove(ProcedureContext& context, OwnerLimits& limits) {
    const auto link = liveOwnerLink(context);
    limits.check(context, link.token);
    refusePreview(link);
    // The owner removes only what owners added; the clinic's own records stay.
    const std::vector<db::Value> where{context.args.uuid("p_id"), link.clinicId, link.patientId};
    // The source value is the one vaccineAdd writes. There is no age limit as in entryUndo, and no
    // link in the condition, since vaccineAdd stores none: a live link of the patient can remove
    // what another one added.
    const std::string condition = " WHERE id = ? AND clinic_id = ? AND patient_id = ? AND source = 'tutor'";
    if (context.database.query("SELECT 1 FROM patient_vaccines" + condition, where).empty()) {
        throw ApiError(http::Status::not_found, "P0002", "Vacina não encontrada.");
    }
    context.database.execute("DELETE FROM patient_vaccines" + condition, where);
    return std::nullopt;
}

Answer rxRenew(ProcedureContext& context, OwnerLimits& limits) {
    const auto link = liveOwnerLink(context);
    limits.check(context, link.token);
    refusePreview(link);
    const auto note = context.args.optionalText("p_note", maxNote);
    // A repeated request is answered with a status, not an error, and stores nothing. The search
    // goes by patient, so several links to the same animal share one request per 72 hours.
    if (!context.database
             .query("SELECT 1 FROM rx_renewal_requests WHERE clinic_id = ? AND patient_id = ? AND created_at >= ? LIMIT 1",
                    {link.clinicId, link.patientId, stampOf(nowSeconds() - renewalSeconds)})
             .empty()) {
        return Json{{"status", "ja_pedido"}};
    }
    // The link's own prescription, else the one of the patient's newest prescription link.
    std::optional<std::string> prescription;
    // The comparison l.id = ? is true for the link in use, so DESC puts it first if it qualifies;
    // otherwise the newest link comes first. The join skips links whose prescription no longer
    // exists. LIMIT 1 means the loop runs at most once, and with no row the request is still
    // stored, with a NULL prescription.
    for (const auto& row : context.database.records(
             "SELECT r.id FROM tutor_links AS l JOIN prescriptions AS r ON r.clinic_id = l.clinic_id AND r.id = l.source_id "
             "WHERE l.clinic_id = ? AND l.patient_id = ? AND l.kind = 'receita' AND l.revoked_at IS NULL "
             "ORDER BY l.id = ? DESC, l.created_at DESC LIMIT 1",
             {link.clinicId, link.patientId, link.id})) {
        prescription = row.text("id");
    }
    context.database.execute(
        "INSERT INTO rx_renewal_requests (id, clinic_id, patient_id, link_id, prescription_id, note) VALUES (?, ?, ?, ?, ?, ?)",
        {auth::randomUuid(), link.clinicId, link.patientId, link.id, prescription ? db::Value(*prescription) : db::Value(nullptr),
         note ? db::Value(*note) : db::Value(nullptr)});
    return Json{{"status", "ok"}};
}

// The clinic team's message on the owner's page: signed in, a writer of that clinic.
Answer cheerSend(ProcedureContext& context) {
    const std::string clinic = context.args.uuid("p_clinic");
    const std::string patient = context.args.uuid("p_patient");
    // 1000 characters of four bytes each fill 4000 bytes; the character count on the next line is
    // the actual limit.
    const std::string message = context.args.text("p_message", 4000);
    if (characters(message) > maxNote) throw invalid("A mensagem passa de 1.000 caracteres.");
    // Clinic and patient come from the arguments here, not from a link, so the right to write has
    // to be tested before anything is stored. It precedes the patient lookup, so a caller without
    // that right learns nothing about whether the patient exists.
    if (!writesClinic(context, clinic)) throw ApiError(http::Status::forbidden, "42501", "Sem permissão para enviar recados desta clínica.");
    // The permission covers the clinic alone; this ties the patient to it, so a message cannot
    // join one clinic to another's patient.
    if (context.database.query("SELECT 1 FROM patients WHERE clinic_id = ? AND id = ?", {clinic, patient}).empty()) {
        throw ApiError(http::Status::not_found, "P0002", "Paciente não encontrado.");
    }
    // The name is copied into the message row, so a later change of the profile does not alter
    // messages already sent. Without a profile or a name it is stored as NULL.
    std::optional<std::string> author;
    for (const auto& row : context.database.records("SELECT full_name FROM profiles WHERE user_id = ?", {context.caller.userId})) {
        author = row.optionalText("full_name");
    }
    const std::string id = auth::randomUuid();
    context.database.execute(
        "INSERT INTO tutor_cheers (id, clinic_id, patient_id, message, author_id, author_name) VALUES (?, ?, ?, ?, ?, ?)",
        {id, clinic, patient, message, context.caller.userId, author ? db::Value(*author) : db::Value(nullptr)});
    return Json{{"id", id}};
}

}  // namespace

void addOwnerWriteProcedures(ProcedureRegistry& registry, const ProcedureSettings& settings) {
    // One budget for all of an owner's writes: generous for a family at home, small for a script.
    auto limits = std::make_shared<OwnerLimits>(240, 90, settings.rateWindow);
    // Adapts a function with limits to the registry's one-argument form. The lambdas copy the
    // shared_ptr, which keeps the counters alive after this function returns and makes the
    // procedures draw on the same ones. The flag is true for owner calls and left at its default
    // for tutor_cheer_send, which works with the signed-in caller.
    const auto owner = [limits](Answer (*run)(ProcedureContext&, OwnerLimits&)) {
        return Procedure{[limits, run](ProcedureContext& context) { return run(context, *limits); }, true};
    };
    registry.add("tutor_entry_add", owner(entryAdd));
    registry.add("tutor_entry_undo", owner(entryUndo));
    registry.add("tutor_pet_photo_set", owner(petPhotoSet));
    registry.add("tutor_vaccine_remove", owner(vaccineRemove));
    registry.add("tutor_rx_renew", owner(rxRenew));
    // vaccineAdd takes a third argument and so does not fit the pointer type of the helper above.
    // The zone is copied into the lambda, so the call does not depend on settings still existing.
    registry.add("tutor_vaccine_add", {[limits, zone = settings.timeZone](ProcedureContext& context) {
                                           return vaccineAdd(context, *limits, zone);
                                       },
                                       true});
    registry.add("tutor_cheer_send", {cheerSend});
}

}  // namespace pradelo::server::procedures
