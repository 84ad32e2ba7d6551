/*
 * Runs the callbacks registered for a table around its writes, passing them one shared context, so
 * what one changes there the next can see.
 */
#include "rest/write_hooks.hpp"

namespace pradelo::server::rest {

void WriteHooks::add(std::string table, TableHooks hooks) { hooks_.emplace(std::move(table), std::move(hooks)); }

void WriteHooks::afterWrite(HookContext& context) const {
    // A write that touched no rows runs no hooks.
    if (context.rowKeys.empty()) return;
    const auto [first, last] = hooks_.equal_range(context.table);
    for (auto hook = first; hook != last; ++hook) {
        if (hook->second.afterWrite) hook->second.afterWrite(context);
    }
}

void WriteHooks::beforeUpdate(HookContext& context) const {
    if (context.rowKeys.empty()) return;
    const auto [first, last] = hooks_.equal_range(context.table);
    for (auto hook = first; hook != last; ++hook) {
        // The callback may be unset, hence the test. An exception from one skips the rest and
        // reaches the caller.
        if (hook->second.beforeUpdate) hook->second.beforeUpdate(context);
    }
}

void WriteHooks::beforeDelete(HookContext& context) const {
    if (context.rowKeys.empty()) return;
    const auto [first, last] = hooks_.equal_range(context.table);
    for (auto hook = first; hook != last; ++hook) {
        if (hook->second.beforeDelete) hook->second.beforeDelete(context);
    }
}

}  // namespace pradelo::server::rest
