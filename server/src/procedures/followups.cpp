// Follow-ups: the list of patients whose tutors the clinic should contact today. The rows are
// gathered here, one query per kind of fact for the whole clinic, with every instant turned
// into the clinic's local day; the rules are the engine's.
#include <algorithm>
#include <array>
#include <map>

#include "db/clock.hpp"
#include "http/api_error.hpp"
#include "pradelo/engine/followups.hpp"
#include "procedures/areas.hpp"
#include "procedures/membership.hpp"
#include "records/followup_days.hpp"

namespace pradelo::server::procedures {

namespace {

// Answers one call with the list of patients to contact. The call is checked first for membership
// and period, then the clinic's time zone gives the "today" that the rest is measured against. A
// gatherer loads the active patients into a map keyed by id, and each later query adds its facts
// to the patients found there, so the patients have to be read before anything else. The filled
// patients go to the engine, whose items become the JSON rows.
constexpr std::array<std::int64_t, 6> allowedPeriods{60, 90, 120, 180, 270, 365};
// A prescription can only still show when issued within its longest treatment plus the grace.
constexpr std::int64_t prescriptionLookbackDays = 365 + engine::prescriptionGraceDays;

// The range check alone is too loose: 100 lies between 1 and 3650 but is not in the list, so it is
// refused with 22023.
std::int64_t periodOf(const Arguments& args) {
    const std::int64_t days = args.integer("p_days", 1, 3650);
    if (std::find(allowedPeriods.begin(), allowedPeriods.end(), days) != allowedPeriods.end()) return days;
    throw http::ApiError(http::Status::bad_request, "22023", "invalid p_days", "p_days deve ser 60, 90, 120, 180, 270 ou 365.");
}

// Counts back from midnight UTC in steps of 86400 seconds, so no clock change can shift the
// result. stampText takes milliseconds, hence the * 1000, and the first ten characters are the
// day: "2024-03-01" less 1 gives "2024-02-29".
std::string dayBefore(const std::string& day, std::int64_t days) {
    std::int64_t seconds = 0;
    db::parseStamp(day + "T00:00:00Z", seconds);
    return db::stampText((seconds - days * 86400) * 1000).substr(0, 10);
}

// Keeps references to the database and the zone, so both must outlive it. Use one object per call:
// collect moves the patients out of the map at the end.
class Gathered {
public:
    Gathered(ProcedureContext& context, std::string clinicId, const db::TimeZone& zone)
        : database_(context.database), clinicId_(std::move(clinicId)), zone_(zone) {}

    std::vector<engine::FollowupPatient> collect(const std::string& today) {
        // Read once and used in both appointment queries: "before now" and "now or later" then
        // split the appointments with no gap and no overlap.
        const std::string now = db::nowText();
        readPatients();
        if (patients_.empty()) return {};
        readLatestWeights();
        // These columns hold days, so they are cut to ten characters and not passed through the
        // time zone. The table and column names come from this fixed list; the clinic is bound as
        // a parameter.
        for (const auto& [table, column] : {std::pair{"prescriptions", "issued_on"}, {"anamneses", "done_on"}, {"assessments", "assessed_on"}}) {
            eachRow(std::string("SELECT patient_id, MAX(") + column + ") AS last FROM " + table +
                        " WHERE clinic_id = ? GROUP BY patient_id",
                    {clinicId_}, [](engine::FollowupPatient& p, const db::Record& row) {
                        if (const auto last = row.optionalText("last")) p.activityDays.push_back(last->substr(0, 10));
                    });
        }
        // updated_at is an instant, so it goes through the zone, unlike the day columns above.
        eachRow("SELECT patient_id, MAX(updated_at) AS last FROM menus WHERE clinic_id = ? AND patient_id IS NOT NULL"
                " AND NOT is_template GROUP BY patient_id",
                {clinicId_}, [this](engine::FollowupPatient& p, const db::Record& row) { addStampDay(p.activityDays, row, "last"); });
        eachRow("SELECT patient_id, MAX(starts_at) AS last FROM appointments WHERE clinic_id = ? AND starts_at < ? GROUP BY patient_id",
                {clinicId_, now}, [this](engine::FollowupPatient& p, const db::Record& row) { addStampDay(p.activityDays, row, "last"); });
        eachRow("SELECT patient_id, MIN(starts_at) AS next FROM appointments WHERE clinic_id = ? AND starts_at >= ? GROUP BY patient_id",
                {clinicId_, now}, [this](engine::FollowupPatient& p, const db::Record& row) {
                    p.nextAppointmentOn = zone_.localDayOfStamp(row.text("next"));
                });
        eachRow("SELECT patient_id, MAX(created_at) AS last FROM rx_renewal_requests WHERE clinic_id = ? GROUP BY patient_id",
                {clinicId_}, [this](engine::FollowupPatient& p, const db::Record& row) {
                    p.renewalRequestedOn = zone_.localDayOfStamp(row.text("last"));
                });
        // Newest first, with created_at deciding between two of the same day; the patient's vector
        // keeps that order.
        eachRow("SELECT patient_id, issued_on, formulas FROM prescriptions WHERE clinic_id = ? AND issued_on >= ?"
                " ORDER BY patient_id, issued_on DESC, created_at DESC",
                {clinicId_, dayBefore(today, prescriptionLookbackDays)}, [](engine::FollowupPatient& p, const db::Record& row) {
                    p.prescriptions.push_back({row.text("issued_on"), formulasOf(row.text("formulas"))});
                });
        eachRow("SELECT DISTINCT patient_id FROM tutor_links WHERE clinic_id = ? AND kind = 'receita' AND revoked_at IS NULL"
                " AND expires_at > ?",
                {clinicId_, now}, [](engine::FollowupPatient& p, const db::Record&) { p.liveRxLink = true; });
        // Kept apart from doseDays, which covers just the recent window: a patient whose last dose
        // was marked a month ago has this flag set and no dose days.
        eachRow("SELECT DISTINCT patient_id FROM tutor_entries WHERE clinic_id = ? AND kind = 'dose'", {clinicId_},
                [](engine::FollowupPatient& p, const db::Record&) { p.dosesEverMarked = true; });
        // A day more than the week in UTC: the engine keeps the local days that fall inside it.
        eachRow("SELECT patient_id, occurred_at FROM tutor_entries WHERE clinic_id = ? AND kind = 'dose' AND occurred_at >= ?",
                {clinicId_, dayBefore(today, engine::doseWindowDays + 1)},
                [this](engine::FollowupPatient& p, const db::Record& row) { addStampDay(p.doseDays, row, "occurred_at"); });
        // Read without a date limit. The instant of the action becomes a local day, while
        // snooze_until is passed on as stored.
        eachRow("SELECT patient_id, reason, action, snooze_until, created_at FROM patient_followups WHERE clinic_id = ?", {clinicId_},
                [this](engine::FollowupPatient& p, const db::Record& row) {
                    p.actions.push_back({row.text("reason"), row.text("action"), zone_.localDayOfStamp(row.text("created_at")),
                                         row.optionalText("snooze_until")});
                });

        std::vector<engine::FollowupPatient> list;
        list.reserve(patients_.size());
        // The map is ordered by id, so the engine gets the patients in id order.
        for (auto& [id, patient] : patients_) list.push_back(std::move(patient));
        return list;
    }

private:
    // Decides who can appear at all: an inactive patient never enters the map, and eachRow then
    // drops its rows. The LEFT JOIN keeps patients without a tutor, with name and phone empty.
    void readPatients() {
        for (const auto& row : database_.records(
                 "SELECT p.id, p.name, p.species, p.life_stage, p.breed_size, p.birth_date, p.ideal_weight_kg, p.created_at,"
                 " t.full_name AS tutor_name, t.phone AS tutor_phone"
                 " FROM patients AS p LEFT JOIN tutors AS t ON t.clinic_id = p.clinic_id AND t.id = p.tutor_id"
                 " WHERE p.clinic_id = ? AND p.active",
                 {clinicId_})) {
            engine::FollowupPatient patient;
            patient.id = row.text("id");
            patient.name = row.text("name");
            patient.tutorName = row.optionalText("tutor_name");
            patient.tutorPhone = row.optionalText("tutor_phone");
            patient.species = row.text("species");
            patient.lifeStage = row.text("life_stage");
            patient.breedSize = row.optionalText("breed_size");
            patient.birthDate = row.optionalText("birth_date");
            patient.idealWeightKg = row.number("ideal_weight_kg");
            patient.createdOn = zone_.localDayOfStamp(row.text("created_at"));
            // The key is copied from patient.id before the patient is moved, because a pair builds
            // its first member before its second.
            patients_.emplace(patient.id, std::move(patient));
        }
    }

    // Numbers each patient's weights from the newest and keeps number 1. Of two weights measured
    // on the same day, the one created later wins. A weighing also counts as activity.
    void readLatestWeights() {
        eachRow("SELECT patient_id, measured_on, weight_kg FROM ("
                " SELECT patient_id, measured_on, weight_kg,"
                "  ROW_NUMBER() OVER (PARTITION BY patient_id ORDER BY measured_on DESC, created_at DESC) AS place"
                " FROM patient_weights WHERE clinic_id = ?) AS ranked WHERE place = 1",
                {clinicId_}, [](engine::FollowupPatient& p, const db::Record& row) {
                    p.lastWeighedOn = row.text("measured_on");
                    p.lastWeightKg = row.number("weight_kg");
                    p.activityDays.push_back(row.text("measured_on"));
                });
    }

    // Runs a query that must return patient_id and hands each row to apply with its patient. Rows
    // of patients missing from the map are skipped, so the queries need not filter on active
    // themselves.
    template <typename Apply>
    void eachRow(const std::string& sql, const std::vector<db::Value>& parameters, Apply apply) {
        for (const auto& row : database_.records(sql, parameters)) {
            const auto found = patients_.find(row.text("patient_id"));
            if (found != patients_.end()) apply(found->second, row);
        }
    }

    // Leaves out an empty day, so the engine is not given a blank among the dates.
    void addStampDay(std::vector<std::string>& days, const db::Record& row, const char* column) const {
        const std::string day = zone_.localDayOfStamp(row.text(column));
        if (!day.empty()) days.push_back(day);
    }

    // Treatment days and doses per day of each formula; anything unreadable counts as none.
    static std::vector<engine::FormulaSupply> formulasOf(const std::string& text) {
        std::vector<engine::FormulaSupply> formulas;
        // With false as the third argument a syntax error does not throw; it gives a discarded
        // value, which is not an array and so ends as an empty list.
        const Json list = Json::parse(text, nullptr, false);
        if (!list.is_array()) return formulas;
        for (const auto& formula : list) {
            if (!formula.is_object()) continue;
            // A number kept as text counts as missing: {"days": "30", "perDay": 2} gives no days
            // and 2 per day.
            const auto number = [&](const char* key) -> std::optional<double> {
                const auto found = formula.find(key);
                if (found == formula.end() || !found->is_number()) return std::nullopt;
                return found->get<double>();
            };
            // A formula with neither number still gets its entry, so the engine sees that it
            // exists.
            formulas.push_back({"", number("days"), number("perDay")});
        }
        return formulas;
    }

    db::Database& database_;
    std::string clinicId_;
    const db::TimeZone& zone_;
    std::map<std::string, engine::FollowupPatient> patients_;
};

// Membership is checked before the clinic's data is gathered. The local zone variable stays alive
// to the end of the function, as the gatherer holds a reference to it.
Answer clinicFollowups(ProcedureContext& context, const std::string& defaultZone) {
    const std::string clinicId = context.args.uuid("p_clinic");
    requireMember(context, clinicId);
    const std::int64_t days = periodOf(context.args);
    const auto zone = records::clinicTimeZone(context.database, clinicId, defaultZone);
    const std::string today = zone->today();
    Gathered gathered(context, clinicId, *zone);
    const auto patients = gathered.collect(today);
    Json answer = Json::array();
    // The cast to int loses nothing, since periodOf lets through 365 at most.
    for (const auto& item : engine::followupItems(patients, today, static_cast<int>(days))) {
        // A missing value is sent as null, so the key is present in each row.
        const auto orNull = [](const std::optional<std::string>& text) { return text ? Json(*text) : Json(nullptr); };
        answer.push_back({{"patient_id", item.patientId},
                          {"patient_name", item.patientName},
                          {"tutor_name", orNull(item.tutorName)},
                          {"tutor_phone", orNull(item.tutorPhone)},
                          {"reason", item.reason},
                          {"due", item.due},
                          {"detail", orNull(item.detail)},
                          {"last_activity", item.lastActivity}});
    }
    return answer;
}

}  // namespace

// The default zone is copied into the lambda, so the registered procedure does not depend on
// settings staying alive.
void addFollowupProcedures(ProcedureRegistry& registry, const ProcedureSettings& settings) {
    registry.add("clinic_followups", {[zone = settings.timeZone](ProcedureContext& context) { return clinicFollowups(context, zone); }});
}

}  // namespace pradelo::server::procedures
