// Clinics: creating one (its creator becomes its admin) and joining by invite.
#include "auth/crypto.hpp"
#include "db/clock.hpp"
#include "procedures/areas.hpp"

namespace pradelo::server::procedures {

namespace {

// Each open invite sent to the caller's confirmed address becomes a membership and is then stamped
// as accepted, so a repeated call finds nothing left to do. The answer is empty on each path,
// whether or not a clinic was joined.
Answer acceptInvites(ProcedureContext& context) {
    auto& database = context.database;
    const std::string& userId = context.caller.userId;
    const auto user = database.records("SELECT email FROM auth_users WHERE id = ? AND email_confirmed_at IS NOT NULL", {userId});
    // Only a confirmed address proves the invite reached this person.
    if (user.empty()) return std::nullopt;
    const auto invites = database.records("SELECT id, clinic_id, role FROM clinic_invites WHERE email = ? AND accepted_at IS NULL",
                                          {user.front().text("email")});
    if (invites.empty()) return std::nullopt;
    // A new profile starts with just the user id; an existing one keeps its name and crmv.
    database.execute("INSERT INTO profiles (user_id) VALUES (?) ON CONFLICT (user_id) DO NOTHING", {userId});
    const std::string now = db::nowText();
    for (const auto& invite : invites) {
        // A membership the person already has keeps its role.
        database.execute("INSERT INTO clinic_members (clinic_id, user_id, role) VALUES (?, ?, ?) ON CONFLICT DO NOTHING",
                         {invite.text("clinic_id"), userId, invite.text("role")});
        // Stamped even when the insert above changed nothing, or the invite would come up again on
        // the next call.
        database.execute("UPDATE clinic_invites SET accepted_at = ?, accepted_by = ?, updated_at = ? WHERE id = ?",
                         {now, userId, now, invite.text("id")});
    }
    return std::nullopt;
}

// The arguments are read before the first write, so a bad one is refused with nothing changed. The
// answer is the new clinic's id.
Answer createClinic(ProcedureContext& context) {
    const std::string clinicName = context.args.text("p_clinic_name", 200);
    const std::string fullName = context.args.text("p_full_name", 200);
    const auto crmv = context.args.optionalText("p_crmv", 80);

    auto& database = context.database;
    const std::string& userId = context.caller.userId;
    // On conflict the stored crmv is overwritten too: leaving out p_crmv clears it to NULL.
    database.execute("INSERT INTO profiles (user_id, full_name, crmv) VALUES (?, ?, ?) ON CONFLICT (user_id) DO UPDATE SET "
                     "full_name = excluded.full_name, crmv = excluded.crmv, updated_at = ?, updated_by = ?",
                     {userId, fullName, crmv ? db::Value(*crmv) : db::Value(nullptr), db::nowText(), userId});
    const std::string clinicId = auth::randomUuid();
    database.execute("INSERT INTO clinics (id, name, created_by) VALUES (?, ?, ?)", {clinicId, clinicName, userId});
    database.execute("INSERT INTO clinic_members (clinic_id, user_id, role) VALUES (?, ?, 'admin')", {clinicId, userId});
    return Json(clinicId);
}

}  // namespace

// Neither entry is marked anonymous, so handle refuses callers who are not signed in and both
// functions can use caller.userId unchecked.
void addClinicProcedures(ProcedureRegistry& registry) {
    registry.add("accept_invites", {acceptInvites});
    registry.add("create_clinic", {createClinic});
}

}  // namespace pradelo::server::procedures
