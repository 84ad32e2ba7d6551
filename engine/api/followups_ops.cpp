// JSON edge of the follow-up unit: the rows the server gathered in, the list's rows out.
#include "input.hpp"
#include "operation_table.hpp"
#include "pradelo/engine/followups.hpp"

namespace pradelo::engine::api {

namespace {

// Keeps the key in the row with a null value, so every row has the same columns whether or not the
// text is known.
Json textOrNull(const std::optional<std::string>& text) { return text ? Json(*text) : Json(nullptr); }

std::vector<std::string> daysOf(const Json& row, std::string_view key) {
    std::vector<std::string> days;
    const Json& list = listOf(row, key);
    for (const auto& day : list) {
        // Null entries are dropped, while any other value that is not text is refused under the
        // list's key. Order and repeats are kept, and the text is not checked to be a date here.
        if (day.is_null()) continue;
        if (!day.is_string()) refuse(key, day);
        days.push_back(day.get<std::string>());
    }
    return days;
}

// Turns one gathered row into a patient. Only the id and the creation day are required at this
// level; other fields fall back to empty text, no value or the helper's default, so a sparse row
// still passes.
FollowupPatient patientOf(const Json& row) {
    FollowupPatient patient;
    patient.id = requiredText(row, "id");
    patient.name = textOrEmpty(row, "name");
    patient.tutorName = textOrNone(row, "tutor_name");
    patient.tutorPhone = textOrNone(row, "tutor_phone");
    patient.species = textOrEmpty(row, "species");
    patient.lifeStage = textOrEmpty(row, "life_stage");
    patient.breedSize = textOrNone(row, "breed_size");
    patient.birthDate = textOrNone(row, "birth_date");
    patient.idealWeightKg = optionalNumber(row, "ideal_weight_kg");
    patient.lastWeightKg = optionalNumber(row, "last_weight_kg");
    patient.lastWeighedOn = textOrNone(row, "last_weighed_on");
    patient.createdOn = requiredText(row, "created_on");
    patient.activityDays = daysOf(row, "activity_days");
    patient.renewalRequestedOn = textOrNone(row, "renewal_requested_on");
    const Json& prescriptions = listOf(row, "prescriptions");
    for (std::size_t i = 0; i < prescriptions.size(); ++i) {
        const Json& rx = objectAt(prescriptions, i, "prescriptions");
        // The issue day is required, so a prescription without one is refused. The formulas start
        // empty and are filled below.
        FollowupPrescription prescription{requiredText(rx, "issued_on"), {}};
        const Json& formulas = listOf(rx, "formulas");
        for (std::size_t f = 0; f < formulas.size(); ++f) {
            const Json& formula = objectAt(formulas, f, "formulas");
            // The first field is left empty because nothing is read for it. Days and doses per day
            // may each be missing, and the formula is still added, so the count of formulas
            // matches the input.
            prescription.formulas.push_back({"", numberIfAny(formula, "days"), numberIfAny(formula, "perDay")});
        }
        patient.prescriptions.push_back(std::move(prescription));
    }
    patient.liveRxLink = flag(row, "live_rx_link");
    patient.dosesEverMarked = flag(row, "doses_ever_marked");
    patient.doseDays = daysOf(row, "dose_days");
    patient.nextAppointmentOn = textOrNone(row, "next_appointment_on");
    const Json& actions = listOf(row, "actions");
    for (std::size_t i = 0; i < actions.size(); ++i) {
        const Json& action = objectAt(actions, i, "actions");
        // Reason, action and recording day are all required, and only the snooze day may be
        // absent.
        patient.actions.push_back({requiredText(action, "reason"), requiredText(action, "action"),
                                   requiredText(action, "recorded_on"), textOrNone(action, "snooze_until")});
    }
    return patient;
}

// The whole list is parsed before any calculation starts, so one malformed row stops the call
// instead of being left out of the answer.
std::vector<FollowupPatient> followupPatientsOf(const Json& in) {
    const Json& list = listOf(in, "patients");
    std::vector<FollowupPatient> patients;
    patients.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) patients.push_back(patientOf(objectAt(list, i, "patients")));
    return patients;
}

Json followupItemsJson(const std::vector<FollowupItem>& items) {
    // Rows keep the order followupItems returned; no sorting is done here.
    Json rows = Json::array();
    for (const auto& item : items) {
        rows.push_back(Json{{"patient_id", item.patientId},
                            {"patient_name", item.patientName},
                            {"tutor_name", textOrNull(item.tutorName)},
                            {"tutor_phone", textOrNull(item.tutorPhone)},
                            {"reason", item.reason},
                            {"due", item.due},
                            {"detail", textOrNull(item.detail)},
                            {"last_activity", item.lastActivity}});
    }
    return rows;
}

}  // namespace

void addFollowupsOperations(std::vector<Operation>& table) {
    table.push_back({"followupItems", {"patients", "today", "days"}, [](const Json& in) {
                         const auto patients = followupPatientsOf(in);
                         const double days = requiredNumber(in, "days");
                         // Written as a negated range so that NaN, which fails both comparisons,
                         // is refused too. The range is tested before the cast, which keeps the
                         // conversion to int within bounds. Then 30 passes, 30.5 is refused
                         // because the cast gives 30, and 0 and 3661 fall outside the range.
                         if (!(days >= 1 && days <= 3660) || days != static_cast<int>(days)) refuse("days", field(in, "days"));
                         return followupItemsJson(followupItems(patients, requiredText(in, "today"), static_cast<int>(days)));
                     }});
}

}  // namespace pradelo::engine::api
