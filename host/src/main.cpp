// pradelo-desktop: one window showing the client from the asset table compiled in.
#include <gtk/gtk.h>

#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>

#include "app_identity.hpp"
#include "host_context.hpp"
#include "invoke_key.hpp"
#include "main_window.hpp"
#include "process.hpp"
#include "update_confirmation.hpp"
#include "update_settings.hpp"

#ifdef PRADELO_HOST_TEST_HOOKS
#include "test_probe.hpp"
#endif

namespace {

int run(int argc, char** argv) {
    using namespace pradelo::host;
    const auto installed = installedProgramPath();
    const auto trial = beginStart(installed);
    // The new version already had its chance and never showed the page: back to the previous one.
    if (trial == UpdateTrial::failedStart && restorePreviousProgram(installed)) restartProgram(installed, argv);
    g_set_prgname(std::string(applicationId).c_str());  // names the web view's storage folder
    GError* displayError = nullptr;
    if (!gtk_init_with_args(&argc, &argv, nullptr, nullptr, nullptr, &displayError)) {
        const std::string message = displayError ? displayError->message : "sem acesso à tela";
        if (displayError) g_error_free(displayError);
        throw std::runtime_error(message);
    }
    g_set_application_name(std::string(productName).c_str());

    HostContext host;
    host.invokeKey = makeInvokeKey();
    host.installedProgram = installed;
    host.updateOnTrial = trial == UpdateTrial::firstStart;
    reapInheritedChildren();
    host.argv = argv;
    host.updates = updateSettings();
    createMainWindow(host);
#ifdef PRADELO_HOST_TEST_HOOKS
    attachTestProbe(host);
#endif
    gtk_main();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "erro ao abrir o Pradelo: %s\n", error.what());
        return 1;
    }
}
