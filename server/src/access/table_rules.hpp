#pragma once
// Who may read and write the rows of each table reachable under /rest/v1. The list itself
// lives in table_rules.cpp beside the schema it describes; the query engine enforces it.
#include <span>
#include <string_view>

namespace pradelo::server::access {

enum class TableKind {
    // Rows of one clinic (`clinic_id` not null): members read; `admin` and `veterinario`
    // write; `auxiliar` only reads.
    clinicRows,
    // Rows of one clinic that only its admins write; every member reads.
    clinicAdminRows,
    // `clinic_id` null is a shared base row: every signed-in user reads it, food editors and
    // content reviewers write it. A row with a clinic follows clinicRows.
    clinicOrBaseRows,
    // One user's own rows: `ownerColumn` holds the user id; only that user reads and writes.
    ownRows,
    // Access follows the parent row: `parentTable`'s row whose `id` is in `parentColumn`.
    childRows,
    // A link between two rows: read when both ends are readable; written when the caller may
    // also write the first end (`parentTable`, base rows counting for food editors and content
    // reviewers) or a clinic the caller writes for owns the second end (`otherParentTable`).
    linkRows,
    // Reference tables (breeds, requirement profiles, …): signed-in users read; platform
    // operators write.
    signedInRead,
    // Readable without signing in; platform operators write.
    publicRead,
    // Not reachable by REST at all; only procedures touch it.
    procedureOnly,
};

struct TableRule {
    std::string_view table;
    TableKind kind;
    std::string_view ownerColumn = {};   // ownRows
    std::string_view parentTable = {};   // childRows
    std::string_view parentColumn = {};  // childRows
    std::string_view otherParentTable = {};   // linkRows
    std::string_view otherParentColumn = {};  // linkRows
    // clinicOrBaseRows: base rows are written by food editors only (not content reviewers).
    bool baseWritesFoodEditorsOnly = false;
    // ownRows: users who share a clinic with the owner also read the row (the team list shows
    // each member's name and registration).
    bool clinicMatesRead = false;
    // clinicRows: rows whose boolean column is true are read by every signed-in user (templates
    // shared with all clinics); writing that column is for platform operators only.
    std::string_view sharedColumn = {};
    // clinicRows: food editors read the rows of every clinic (the product review queue).
    bool foodEditorsRead = false;
    // Columns only the server fills or changes (tokens, counters, review outcomes): a REST write
    // that sets them is refused, and `columns=` never clears them.
    std::span<const std::string_view> serverColumns = {};
    // Columns that say who wrote the row: filled with the caller's id (and, for the name
    // column, the caller's profile name) on insert, whatever the body says; never changed after.
    std::span<const std::string_view> callerColumns = {};
    std::string_view callerNameColumn = {};
    // Readable by REST under the kind's rules, but every write goes through a procedure.
    bool procedureWrites = false;
    // clinicOrBaseRows: a base row whose column reads 'pendente' is read by food editors only
    // (registered by the editors, hidden from users until validated).
    // On insert the server sets it to 'pendente' for a base row (never on update).
    std::string_view pendingColumn = {};
    // A row's clinic is fixed once written: a clinic row never becomes a base row nor moves to
    // another clinic, and a base row never becomes a clinic's.
    bool clinicFixed = false;
    // signedInRead: rows whose column is not 'publicado' (awaiting validation, refused) are read
    // by content reviewers only.
    std::string_view reviewedColumn = {};
};

std::span<const TableRule> tableRules();
// Nothing for a table that is not listed: such a table is not reachable.
const TableRule* findTableRule(std::string_view table);

}  // namespace pradelo::server::access
