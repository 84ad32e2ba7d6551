#pragma once
// What the window, the bridge and the commands share for the whole run. Lives on the main
// thread; worker threads reach it only through runOnMain.
#include <webkit2/webkit2.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "update_manifest.hpp"
#include "update_settings.hpp"

namespace pradelo::host {

struct HostContext {
    GtkWidget* window = nullptr;
    WebKitWebView* view = nullptr;
    std::string invokeKey;
    std::filesystem::path installedProgram;
    char** argv = nullptr;
    UpdateSettings updates;
    std::optional<UpdateOffer> checkedUpdate;  // the last update the page was told about
    bool installing = false;                    // a download and install is running
    bool updateOnTrial = false;                 // this start confirms a freshly installed update
};

// Queues a task for the main loop; safe to call from any thread.
void runOnMain(std::function<void()> task);

}  // namespace pradelo::host
