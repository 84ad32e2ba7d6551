/*
 * Builds the clinic database that REST tests run against and turns a test's plain arguments into a
 * direct call of the REST handler, with no socket in between. The constructor runs the schema
 * script and then loads the registry from the resulting tables and the access rules. Each call
 * builds an HTTP request and a caller, hands both to the handler with the shared rights cache, and
 * flattens the response into a RestReply. Data written by one call stays in the database for later
 * calls on the same fixture, while another fixture starts from its own temporary file.
 */
#include "rest_fixture.hpp"

#include <array>

#include "access/table_rules.hpp"
#include "rest/rest_handler.hpp"

namespace pradelo::server::testing {

namespace {

using access::TableKind;
using access::TableRule;
using namespace std::string_view_literals;

// Tables and rows go in as one transaction, parents before the rows that reference them, so the
// inserts also pass with foreign keys enforced. Rows exist on both sides of the clinic boundary:
// patients a1 to a3 belong to A and a4 to B. Tutor t1 belongs to A but names B in
// referred_by_clinic_id, food f1 has no clinic, and menu m2 of B is shared. Tests can depend on
// these exact ids and counts, so a new row may change their results.
constexpr const char* schema = R"sql(
BEGIN;
CREATE TABLE clinics (id TEXT PRIMARY KEY, name TEXT NOT NULL);
CREATE TABLE clinic_members (
  clinic_id TEXT NOT NULL REFERENCES clinics(id), user_id TEXT NOT NULL,
  role TEXT NOT NULL CHECK (role IN ('admin', 'veterinario', 'auxiliar')), PRIMARY KEY (clinic_id, user_id));
CREATE TABLE food_editors (user_id TEXT PRIMARY KEY);
CREATE TABLE platform_admins (user_id TEXT PRIMARY KEY);
CREATE TABLE profiles (user_id TEXT PRIMARY KEY, full_name TEXT);
CREATE TABLE tutors (
  id TEXT PRIMARY KEY, clinic_id TEXT NOT NULL REFERENCES clinics(id), full_name TEXT NOT NULL,
  referred_by_clinic_id TEXT REFERENCES clinics(id));
CREATE TABLE patients (
  id UUID PRIMARY KEY, clinic_id TEXT NOT NULL REFERENCES clinics(id), tutor_id TEXT REFERENCES tutors(id),
  name TEXT NOT NULL, species TEXT, active BOOLEAN NOT NULL DEFAULT 1, birth_date DATE, tags JSONB,
  next_return_on DATE,
  created_at TIMESTAMPTZ NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ', 'now')),
  updated_at TIMESTAMPTZ, updated_by TEXT, created_by TEXT, UNIQUE (clinic_id, id));
CREATE TABLE patient_weights (
  id UUID PRIMARY KEY, clinic_id TEXT NOT NULL, patient_id TEXT NOT NULL REFERENCES patients(id),
  weight_kg NUMERIC NOT NULL CONSTRAINT weight_kg_check CHECK (weight_kg > 0), measured_on DATE NOT NULL,
  body_score INTEGER, FOREIGN KEY (clinic_id, patient_id) REFERENCES patients(clinic_id, id) ON DELETE CASCADE);
CREATE TABLE weight_notes (id UUID PRIMARY KEY, weight_id TEXT NOT NULL REFERENCES patient_weights(id) ON DELETE CASCADE, note TEXT);
CREATE TABLE foods (id UUID PRIMARY KEY, clinic_id TEXT REFERENCES clinics(id), name TEXT NOT NULL, kcal NUMERIC);
CREATE TABLE menus (id UUID PRIMARY KEY, clinic_id TEXT NOT NULL REFERENCES clinics(id), name TEXT NOT NULL,
  shared BOOLEAN NOT NULL DEFAULT 0);
CREATE TABLE cheers (id TEXT PRIMARY KEY, clinic_id TEXT NOT NULL REFERENCES clinics(id), message TEXT,
  author_id TEXT, author_name TEXT);
CREATE TABLE breeds (id INTEGER PRIMARY KEY, name TEXT NOT NULL);
CREATE TABLE app_notices (id INTEGER PRIMARY KEY, message TEXT);
CREATE TABLE secrets (id INTEGER PRIMARY KEY, value TEXT);

INSERT INTO clinics VALUES ('A', 'Clínica A'), ('B', 'Clínica B');
INSERT INTO clinic_members VALUES ('A', 'adminA', 'admin'), ('A', 'vetA', 'veterinario'), ('A', 'auxA', 'auxiliar'),
  ('B', 'adminB', 'admin');
INSERT INTO food_editors VALUES ('editor');
INSERT INTO platform_admins VALUES ('operator'), ('operator2fa');
INSERT INTO profiles VALUES ('adminA', 'Ana'), ('vetA', 'Vera'), ('adminB', 'Bruno');
INSERT INTO tutors VALUES ('t1', 'A', 'Souza, Maria', 'B'), ('t2', 'B', 'João Lima', NULL);
INSERT INTO patients (id, clinic_id, tutor_id, name, species, active, birth_date, tags) VALUES
  ('00000000-0000-4000-8000-0000000000a1', 'A', 't1', 'Rex', 'cao', 1, '2020-01-10', '["renal","idoso"]'),
  ('00000000-0000-4000-8000-0000000000a2', 'A', NULL, 'bidu', 'cao', 0, NULL, NULL),
  ('00000000-0000-4000-8000-0000000000a3', 'A', 't1', 'Mia', 'gato', 1, '2019-05-01', '["obeso"]'),
  ('00000000-0000-4000-8000-0000000000a4', 'B', 't2', 'Thor', 'cao', 1, NULL, NULL);
INSERT INTO patient_weights VALUES ('w1', 'A', '00000000-0000-4000-8000-0000000000a1', 10.5, '2024-01-01', 5), ('w2', 'A', '00000000-0000-4000-8000-0000000000a1', 11.0, '2024-02-01', 6),
  ('w3', 'A', '00000000-0000-4000-8000-0000000000a3', 4.2, '2024-01-15', NULL), ('w4', 'B', '00000000-0000-4000-8000-0000000000a4', 30, '2024-01-01', 5);
INSERT INTO weight_notes VALUES ('n1', 'w1', 'ok'), ('n2', 'w4', 'nota da B');
INSERT INTO foods VALUES ('f1', NULL, 'Arroz cozido', 128), ('f2', 'A', 'Ração A', 350), ('f3', 'B', 'Ração B', 360);
INSERT INTO menus VALUES ('m1', 'A', 'Cardápio A', 0), ('m2', 'B', 'Cardápio B compartilhado', 1);
INSERT INTO breeds VALUES (1, 'SRD');
INSERT INTO app_notices VALUES (1, 'Bem-vindo');
COMMIT;
)sql";

constexpr std::array patientServerColumns = {"next_return_on"sv};
constexpr std::array authorColumns = {"author_id"sv};

// The tables secrets, food_editors and platform_admins exist in the schema but have no entry here,
// which gives tests tables without a rule. A new table needs an entry here before fixtureRule can
// find it.
constexpr std::array rules = {
    TableRule{.table = "app_notices", .kind = TableKind::publicRead},
    TableRule{.table = "breeds", .kind = TableKind::signedInRead},
    TableRule{.table = "cheers", .kind = TableKind::clinicRows, .callerColumns = authorColumns, .callerNameColumn = "author_name"},
    TableRule{.table = "clinic_members", .kind = TableKind::clinicAdminRows, .procedureWrites = true},
    TableRule{.table = "clinics", .kind = TableKind::clinicAdminRows},
    TableRule{.table = "foods", .kind = TableKind::clinicOrBaseRows},
    TableRule{.table = "menus", .kind = TableKind::clinicRows, .sharedColumn = "shared"},
    TableRule{.table = "patient_weights", .kind = TableKind::clinicRows},
    TableRule{.table = "patients", .kind = TableKind::clinicRows, .serverColumns = patientServerColumns},
    TableRule{.table = "profiles", .kind = TableKind::ownRows, .ownerColumn = "user_id", .clinicMatesRead = true},
    TableRule{.table = "tutors", .kind = TableKind::clinicRows},
    TableRule{.table = "weight_notes", .kind = TableKind::childRows, .parentTable = "patient_weights",
              .parentColumn = "weight_id"},
};

// Compares names exactly, case included. The returned pointer leads into the constant array above,
// so it stays valid for the whole program and the receiver must not free it; a table without a
// rule gives null.
const TableRule* fixtureRule(std::string_view table) {
    for (const auto& rule : rules) {
        if (rule.table == table) return &rule;
    }
    return nullptr;
}

// The name becomes the user id without a check against the database, so a misspelt name acts as a
// signed-in user without any membership. Only "anon" leaves userId at its default.
auth::Caller callerNamed(const std::string& who) {
    auth::Caller caller;
    if (who != "anon") caller.userId = who;
    return caller;
}

}  // namespace

// The lookup is exact, and call() stores names in lower case, so ask for "content-type", not
// "Content-Type". An absent header and an empty one both give "".
std::string RestReply::header(const std::string& name) const {
    const auto found = headers.find(name);
    return found == headers.end() ? std::string() : found->second;
}

// dir_ is declared before database_ in the class, so the folder exists when the file is opened and
// outlives the connection. The script must run before the registry is loaded, because the registry
// is built from this database.
RestFixture::RestFixture() : database_(std::make_unique<db::Database>((dir_.path() / "rest.db").string())) {
    database_->executeScript(schema);
    registry_ = rest::SchemaRegistry::load(*database_, fixtureRule);
}

RestReply RestFixture::call(const std::string& who, const std::string& method, const std::string& target,
                            const std::string& body, const std::vector<std::pair<std::string, std::string>>& headers) {
    // The target is appended as written, so a test must percent-encode it itself:
    // "patients?select=id" becomes "/rest/v1/patients?select=id". The 11 is Beast's notation for
    // HTTP/1.1.
    http::Request request{boost::beast::http::string_to_verb(method), "/rest/v1/" + target, 11};
    for (const auto& [name, value] : headers) request.set(name, value);
    // set() replaces an earlier value, so with a body the type is JSON even if the test passed
    // another Content-Type; without a body the test's own value stays.
    if (!body.empty()) request.set(boost::beast::http::field::content_type, "application/json");
    request.body() = body;
    // Derives the length header from the body, so it has to follow the assignment of the body.
    request.prepare_payload();
    rest::RestOptions options;
    options.hasSecondFactor = [](const auth::Caller& caller) { return caller.userId == "operator2fa"; };
    options.rightsCache = &rights_;
    const auto response = rest::handleRest(request, callerNamed(who), *database_, registry_, options);
    RestReply reply;
    reply.status = static_cast<int>(response.result_int());
    for (const auto& field : response) {
        std::string name(field.name_string());
        // The cast to unsigned char matters because std::tolower is undefined for negative char
        // values.
        for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // If the response repeats a field, the last value replaces the earlier ones.
        reply.headers[name] = std::string(field.value());
    }
    reply.text = response.body();
    // With exceptions off, a parse failure yields a discarded value, which becomes null on the
    // next line. An empty body therefore gives null too, as does the JSON text "null"; reply.text
    // tells them apart.
    reply.body = nlohmann::json::parse(reply.text, nullptr, false);
    if (reply.body.is_discarded()) reply.body = nullptr;
    return reply;
}

// No rows, NULL and a value of another type all come back as "". A double is written with six
// decimals, so 10.5 reads "10.500000", while an integer 11 reads "11".
std::string RestFixture::scalar(const std::string& sql) {
    const auto rows = database_->query(sql);
    if (rows.empty()) return {};
    const auto& value = rows.front().front();
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    if (const auto* integer = std::get_if<std::int64_t>(&value)) return std::to_string(*integer);
    if (const auto* real = std::get_if<double>(&value)) return std::to_string(*real);
    return {};
}

}  // namespace pradelo::server::testing
