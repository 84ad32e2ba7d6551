/*
 * Holds the list of commands the page may call, as a table of names and the answer isGranted must
 * give.
 */
#include <gtest/gtest.h>

#include "permissions.hpp"

using pradelo::host::isGranted;

TEST(Permissions, GrantExactlyTheListedCommands) {
    struct Case { const char* command; bool granted; };
    // Names must match in full and in case: `plugin:updater|check` is granted, but the same name
    // with a trailing space is not, nor is `PLUGIN:process|restart`. A grant doesn't extend to the
    // rest of a plugin either: `restart` is allowed and `exit` refused, `download_and_install`
    // allowed and `download` refused. A newly granted command needs its own row here.
    const Case cases[] = {
        {"imprimir_sistema", true},
        {"salvar_pdf", true},
        {"plugin:opener|open_url", true},
        {"plugin:process|restart", true},
        {"plugin:updater|check", true},
        {"plugin:updater|download_and_install", true},
        // refused: commands with no handler, process exit, message boxes, anything that changes a window, files, shell, http
        {"plugin:opener|reveal_item_in_dir", false},
        {"plugin:window|is_maximized", false},
        {"plugin:window|internal_toggle_maximize", false},
        {"plugin:path|join", false},
        {"plugin:updater|download", false},
        {"plugin:event|listen", false},
        {"plugin:process|exit", false},
        {"plugin:dialog|message", false},
        {"plugin:dialog|ask", false},
        {"plugin:dialog|confirm", false},
        {"plugin:window|set_size", false},
        {"plugin:window|close", false},
        {"plugin:window|set_title", false},
        {"plugin:fs|read_file", false},
        {"plugin:shell|execute", false},
        {"plugin:http|fetch", false},
        {"plugin:opener|open_path", false},
        {"", false},
        {"plugin:updater|check ", false},
        {"PLUGIN:process|restart", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(isGranted(c.command), c.granted);
    }
}
