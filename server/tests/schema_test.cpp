/*
 * Builds a migrated database and checks, through plain SQL, what its schema refuses, accepts and
 * deletes along with a parent row. The fixture inserts a small set of linked rows first, and the
 * statements in the tests refer to those rows by id, so changing an id or an owner in SetUp
 * changes what the tests prove. Statements go through run() or failure(), which turns a database
 * error into text that can be compared, and count() reads back what is left. GoogleTest builds a
 * new fixture for each test, so rows written by one test are not there for the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/database.hpp"
#include "db/migrations.hpp"
#include "test_support.hpp"

using namespace pradelo::server::db;
using pradelo::server::testing::TemporaryDir;

namespace {

// Two clinics, A and B, each with a patient; A's patient has a tutor, a menu with one base food.
class SchemaTest : public ::testing::Test {
protected:
    // Parents go in before the rows that point at them: accounts, clinics, tutor, patients, then
    // the menu. A DatabaseError here leaves SetUp and fails the test before its body runs.
    void SetUp() override {
        runMigrations(database, embeddedMigrations());
        for (const char* user : {"u1", "u2"}) {
            database.execute("INSERT INTO auth_users (id, email, password_hash) VALUES (?, ?, 'x')",
                             {std::string(user), std::string(user) + "@exemplo.com"});
            database.execute("INSERT INTO profiles (user_id, full_name) VALUES (?, 'Dra. Ana')", {std::string(user)});
        }
        run("INSERT INTO clinics (id, name) VALUES ('cA', 'Clínica A'), ('cB', 'Clínica B')");
        // u1 starts with a valid role, so the refused update to 'dono' changes a row that exists.
        run("INSERT INTO clinic_members (clinic_id, user_id, role) VALUES ('cA', 'u1', 'admin'), ('cB', 'u2', 'admin')");
        run("INSERT INTO tutors (id, clinic_id, full_name) VALUES ('tA', 'cA', 'João')");
        // pA carries updated_by 'u1', which the account deletion test later expects to find as
        // NULL. pB has no tutor, which shows that the column may be empty.
        run("INSERT INTO patients (id, clinic_id, tutor_id, name, species, updated_by) VALUES "
            "('pA', 'cA', 'tA', 'Rex', 'cao', 'u1'), ('pB', 'cB', NULL, 'Mia', 'gato', 'u2')");
        run("INSERT INTO foods (id, name) VALUES ('f1', 'Arroz, branco, cozido')");
        run("INSERT INTO menus (id, clinic_id, patient_id, name) VALUES ('mA', 'cA', 'pA', 'Cardápio 1')");
    }

    // Lets a DatabaseError through, so it suits statements that must work. Use failure() where the
    // outcome itself is being tested.
    void run(const std::string& sql) { database.executeScript(sql); }

    // The error text of a statement that must fail, or "" when it went through.
    std::string failure(const std::string& sql) {
        // Catches DatabaseError alone; another exception leaves the helper and fails the test. A
        // statement that succeeds keeps its effect on the database, so calling this is not a dry
        // run.
        try {
            run(sql);
        } catch (const DatabaseError& error) {
            return error.what();
        }
        return "";
    }

    // The query must return at least one row with an integer first, as count(*) does: front() on
    // an empty result is undefined, and std::get throws when the value has another type.
    std::int64_t count(const std::string& sql) { return std::get<std::int64_t>(database.query(sql).front().front()); }

    // Declared before the database because members are built in this order and destroyed in
    // reverse: the path exists before the file is opened, and the database object is gone before
    // the folder object is.
    TemporaryDir dir;
    Database database{(dir.path() / "schema.db").string()};
};

// One statement that the schema must refuse: the name labels a failed case in the test output, the
// SQL runs against the fixture's rows.
struct RefusedCase {
    const char* name;
    const char* sql;
    const char* error;  // part of the database's message the client or the REST layer maps
};

// Each statement is meant to break one rule while its other values stay valid, so that the message
// names that rule. In the cross-clinic cases both ids exist, but not together: pB is a real
// patient and cA a real clinic, yet pB belongs to cB, so the reference must cover the pair. The
// UNIQUE cases put both rows into one INSERT, so the second collides with the first without any
// earlier setup.
const RefusedCase refusedCases[] = {
    {"weight of zero", "INSERT INTO patient_weights (id, clinic_id, patient_id, measured_on, weight_kg) "
                       "VALUES ('w1', 'cA', 'pA', '2026-01-02', 0)", "weight_kg_check"},
    {"body score above 9", "INSERT INTO patient_weights (id, clinic_id, patient_id, measured_on, weight_kg, body_score) "
                           "VALUES ('w1', 'cA', 'pA', '2026-01-02', 4.3, 10)", "body_score_check"},
    {"assessment body score of 0", "INSERT INTO assessments (id, clinic_id, patient_id, assessed_on, body_score) "
                                   "VALUES ('a1', 'cA', 'pA', '2026-01-02', 0)", "body_score_check"},
    {"weight of another clinic's patient", "INSERT INTO patient_weights (id, clinic_id, patient_id, measured_on, weight_kg) "
                                           "VALUES ('w1', 'cA', 'pB', '2026-01-02', 4.3)", "FOREIGN KEY"},
    {"menu of another clinic's patient", "INSERT INTO menus (id, clinic_id, patient_id, name) "
                                         "VALUES ('m2', 'cB', 'pA', 'Cardápio')", "FOREIGN KEY"},
    {"patient with another clinic's tutor", "INSERT INTO patients (id, clinic_id, tutor_id, name, species) "
                                            "VALUES ('p2', 'cB', 'tA', 'Bob', 'cao')", "FOREIGN KEY"},
    {"item in another clinic's menu", "INSERT INTO menu_items (menu_id, clinic_id, position, food_id, grams) "
                                      "VALUES ('mA', 'cB', 0, 'f1', 100)", "FOREIGN KEY"},
    {"two results of one analyte on one date",
     "INSERT INTO exam_results (id, clinic_id, patient_id, exam_on, analyte, value) VALUES "
     "('r1', 'cA', 'pA', '2026-01-02', 'ureia', '80'), ('r2', 'cA', 'pA', '2026-01-02', 'ureia', '81')", "UNIQUE"},
    {"role outside the three", "UPDATE clinic_members SET role = 'dono' WHERE user_id = 'u1'", "clinic_members_role_check"},
    {"a second pending invite", "INSERT INTO clinic_invites (id, clinic_id, email) VALUES "
                                "('i1', 'cA', 'vet@exemplo.com'), ('i2', 'cA', 'vet@exemplo.com')", "UNIQUE"},
    {"signature that is not a PNG", "INSERT INTO vet_signatures (user_id, png) VALUES ('u1', 'javascript:alert(1)')",
     "vet_signatures_png_check"},
    {"shared menu that is not a template", "UPDATE menus SET shared = TRUE WHERE id = 'mA'", "menus_template_check"},
    {"deleting a tutor who still has patients", "DELETE FROM tutors WHERE id = 'tA'", "FOREIGN KEY"},
};

}  // namespace

// The cases share one database and reuse ids such as w1. That works because a refused statement
// leaves no row behind for the next case to collide with.
TEST_F(SchemaTest, RefusesBadRowsByConstraintName) {
    for (const auto& c : refusedCases) {
        SCOPED_TRACE(c.name);
        // An accepted statement gives "", in which no expected text can be found, so it fails here
        // just like a wrong message does. The part after << is evaluated when the check fails, and
        // runs the statement once more.
        EXPECT_NE(failure(c.sql).find(c.error), std::string::npos) << failure(c.sql);
    }
}

// The counterpart of the refused cases: values close to the limits that must still go through, so
// a constraint made too strict shows up here. The missing body score passes because a CHECK whose
// result is NULL counts as met.
TEST_F(SchemaTest, AcceptsTheRowsTheScreensWrite) {
    EXPECT_EQ(failure("INSERT INTO patient_weights (id, clinic_id, patient_id, measured_on, weight_kg, body_score) "
                      "VALUES ('w1', 'cA', 'pA', '2026-01-02', 4.3, NULL)"), "");
    // Same clinic and same address twice, but i1 is already accepted and just i2 is pending. With
    // accepted_at empty in both, the pair is refused above, so the uniqueness concerns pending
    // invites.
    EXPECT_EQ(failure("INSERT INTO clinic_invites (id, clinic_id, email, accepted_at) VALUES "
                      "('i1', 'cA', 'vet@exemplo.com', '2026-01-02T10:00:00.000Z'), ('i2', 'cA', 'vet@exemplo.com', NULL)"), "");
    // Token, creation time and expiry are left out on purpose: the schema has to fill them in.
    EXPECT_EQ(failure("INSERT INTO tutor_links (id, clinic_id, patient_id, kind, html) VALUES ('l1', 'cA', 'pA', 'cardapio', '<p>x</p>')"), "");
    // The comparison yields 1 when the link expires after its creation, 0 when it does not, and
    // NULL if either time is absent, so the value 1 also proves that both were filled in.
    const auto link = database.query("SELECT token, expires_at > created_at FROM tutor_links");
    EXPECT_EQ(std::get<std::string>(link[0][0]).size(), 40u);
    EXPECT_EQ(link[0][1], Value(std::int64_t{1}));
}

// Every record of a patient goes with the patient; the other clinic keeps everything.
TEST_F(SchemaTest, DeletingAPatientDeletesItsRecords) {
    // The order matters, since later rows use earlier ones: plan x11 comes before its menu entry,
    // prescription x12 before its items, verification and renewal request, and link x13 before the
    // tutor entry. A new table that hangs off a patient belongs here, after whatever it refers to.
    const std::vector<std::pair<const char*, const char*>> records = {
        {"patient_weights", "INSERT INTO patient_weights (id, clinic_id, patient_id, measured_on, weight_kg) VALUES ('x1', 'cA', 'pA', '2026-01-02', 30)"},
        {"assessments", "INSERT INTO assessments (id, clinic_id, patient_id, assessed_on) VALUES ('x2', 'cA', 'pA', '2026-01-02')"},
        {"anamneses", "INSERT INTO anamneses (id, clinic_id, patient_id, done_on) VALUES ('x3', 'cA', 'pA', '2026-01-02')"},
        {"exams", "INSERT INTO exams (id, clinic_id, patient_id, exam_on, description) VALUES ('x4', 'cA', 'pA', '2026-01-02', 'Hemograma')"},
        {"exam_results", "INSERT INTO exam_results (id, clinic_id, patient_id, exam_on, analyte, value) VALUES ('x5', 'cA', 'pA', '2026-01-02', 'ureia', '80')"},
        {"exam_requests", "INSERT INTO exam_requests (id, clinic_id, patient_id, requested_on) VALUES ('x6', 'cA', 'pA', '2026-01-02')"},
        {"patient_vaccines", "INSERT INTO patient_vaccines (id, clinic_id, patient_id, vaccine, applied_on) VALUES ('x7', 'cA', 'pA', 'antirrabica', '2026-01-02')"},
        {"appointments", "INSERT INTO appointments (id, clinic_id, patient_id, starts_at) VALUES ('x8', 'cA', 'pA', '2026-01-02T10:00:00.000Z')"},
        {"patient_followups", "INSERT INTO patient_followups (id, clinic_id, patient_id, reason, action) VALUES ('x9', 'cA', 'pA', 'pesagem', 'contatado')"},
        {"patient_documents", "INSERT INTO patient_documents (id, clinic_id, patient_id, kind, title, issued_on) VALUES ('x10', 'cA', 'pA', 'atestado', 'Atestado', '2026-01-02')"},
        {"menu_items", "INSERT INTO menu_items (menu_id, clinic_id, position, food_id, grams) VALUES ('mA', 'cA', 0, 'f1', 100)"},
        {"food_plans", "INSERT INTO food_plans (id, clinic_id, patient_id, name) VALUES ('x11', 'cA', 'pA', 'Plano 1')"},
        {"food_plan_menus", "INSERT INTO food_plan_menus (plan_id, clinic_id, position, menu_id) VALUES ('x11', 'cA', 0, 'mA')"},
        {"prescriptions", "INSERT INTO prescriptions (id, clinic_id, patient_id, issued_on, source_menu_id) VALUES ('x12', 'cA', 'pA', '2026-01-02', 'mA')"},
        {"prescription_items", "INSERT INTO prescription_items (prescription_id, clinic_id, position, name) VALUES ('x12', 'cA', 0, 'Ômega 3')"},
        {"rx_verifications", "INSERT INTO rx_verifications (code, clinic_id, prescription_id, snapshot) VALUES ('ABCDEF123456', 'cA', 'x12', '{}')"},
        {"tutor_links", "INSERT INTO tutor_links (id, clinic_id, patient_id, kind, html) VALUES ('x13', 'cA', 'pA', 'receita', '<p>x</p>')"},
        {"tutor_entries", "INSERT INTO tutor_entries (id, clinic_id, patient_id, link_id, kind, occurred_at) VALUES ('x14', 'cA', 'pA', 'x13', 'checkin', '2026-01-02T10:00:00.000Z')"},
        {"tutor_cheers", "INSERT INTO tutor_cheers (id, clinic_id, patient_id, message) VALUES ('x15', 'cA', 'pA', 'Parabéns!')"},
        {"rx_renewal_requests", "INSERT INTO rx_renewal_requests (id, clinic_id, patient_id, prescription_id) VALUES ('x16', 'cA', 'pA', 'x12')"},
    };
    // Stops at the first refused insert. Otherwise an empty table would count as 0 after the
    // deletion and pass without having proved anything.
    for (const auto& [table, insert] : records) {
        SCOPED_TRACE(table);
        ASSERT_EQ(failure(insert), "");
    }
    // A record of the other clinic's patient, there to show that the deletion does not reach
    // beyond pA.
    run("INSERT INTO patient_weights (id, clinic_id, patient_id, measured_on, weight_kg) VALUES ('y1', 'cB', 'pB', '2026-01-02', 4)");
    ASSERT_EQ(failure("DELETE FROM patients WHERE id = 'pA'"), "");
    // pA is clinic A's sole patient, so no row of that clinic may remain in these tables. The
    // filter uses clinic_id because some of them, such as menu_items, are filled without a patient
    // id.
    for (const auto& [table, insert] : records) {
        SCOPED_TRACE(table);
        EXPECT_EQ(count(std::string("SELECT count(*) FROM ") + table + " WHERE clinic_id = 'cA'"), 0);
    }
    // The menu comes from SetUp and not from the list, so it needs its own check.
    EXPECT_EQ(count("SELECT count(*) FROM menus WHERE clinic_id = 'cA'"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM patient_weights WHERE clinic_id = 'cB'"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM tutors WHERE id = 'tA'"), 1);  // an owner outlives the pet
}

// Deleting an account removes the person's own rows; the clinic's records stay.
TEST_F(SchemaTest, DeletingAnAccountKeepsTheClinicRecords) {
    // A PNG data URL passes the same check that refuses the javascript: text above, and gives the
    // account a signature to lose.
    ASSERT_EQ(failure("INSERT INTO vet_signatures (user_id, png) VALUES ('u1', 'data:image/png;base64,iVBORw0KGgo=')"), "");
    ASSERT_EQ(failure("DELETE FROM auth_users WHERE id = 'u1'"), "");
    EXPECT_EQ(count("SELECT count(*) FROM profiles WHERE user_id = 'u1'"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM clinic_members WHERE user_id = 'u1'"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM vet_signatures"), 0);
    // One count proves two things: the patient is still there, and its reference to the deleted
    // account was cleared from 'u1' to NULL.
    EXPECT_EQ(count("SELECT count(*) FROM patients WHERE id = 'pA' AND updated_by IS NULL"), 1);
}
