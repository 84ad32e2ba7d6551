#include "test_probe.hpp"

#include <time.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace pradelo::host {

namespace {

// Resolves once the client has put something on screen and the browser painted it.
constexpr const char* waitForPaint = R"JS(
  await new Promise((resolve) => {
    const painted = () => requestAnimationFrame(() => requestAnimationFrame(resolve));
    const ready = () => { const root = document.getElementById('root'); return root && root.children.length > 0; };
    if (ready()) return painted();
    const watcher = new MutationObserver(() => { if (ready()) { watcher.disconnect(); painted(); } });
    watcher.observe(document.documentElement, { childList: true, subtree: true });
  });
  return true;
)JS";

struct Probe {
    HostContext* host = nullptr;
    std::string script;
    std::string reportPath;
    std::string screenshotPath;
    nlohmann::json report = nlohmann::json::object();
    bool started = false;
};

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::int64_t monotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

void finish(Probe& probe) {
    std::ofstream(probe.reportPath) << probe.report.dump(2) << '\n';
    gtk_main_quit();
}

void checkMinimumSize(Probe& probe) {
    gtk_window_resize(GTK_WINDOW(probe.host->window), 400, 300);
    // Give the window system a moment to apply the request, then read what it settled on.
    g_timeout_add(
        700,
        [](gpointer data) -> gboolean {
            auto& probe = *static_cast<Probe*>(data);
            int width = 0;
            int height = 0;
            gtk_window_get_size(GTK_WINDOW(probe.host->window), &width, &height);
            probe.report["sizeAfterShrink"] = {width, height};
            finish(probe);
            return G_SOURCE_REMOVE;
        },
        &probe);
}

void takeScreenshot(Probe& probe) {
    if (probe.screenshotPath.empty()) return checkMinimumSize(probe);
    webkit_web_view_get_snapshot(
        probe.host->view, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
        [](GObject* view, GAsyncResult* result, gpointer data) {
            auto& probe = *static_cast<Probe*>(data);
            GError* error = nullptr;
            cairo_surface_t* surface = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(view), result, &error);
            if (surface) {
                probe.report["screenshot"] = cairo_surface_write_to_png(surface, probe.screenshotPath.c_str()) == CAIRO_STATUS_SUCCESS;
                cairo_surface_destroy(surface);
            } else {
                probe.report["screenshot"] = error ? error->message : "falhou";
                if (error) g_error_free(error);
            }
            checkMinimumSize(probe);
        },
        &probe);
}

void runScript(Probe& probe, const std::string& body, void (*next)(Probe&, nlohmann::json)) {
    struct Step {
        Probe* probe;
        void (*next)(Probe&, nlohmann::json);
    };
    auto step = std::make_unique<Step>(Step{&probe, next});
    webkit_web_view_call_async_javascript_function(
        probe.host->view, body.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
        [](GObject* view, GAsyncResult* result, gpointer data) {
            const std::unique_ptr<Step> step(static_cast<Step*>(data));
            GError* error = nullptr;
            JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
            nlohmann::json answer;
            if (value) {
                char* text = jsc_value_to_json(value, 0);
                answer = text ? nlohmann::json::parse(text, nullptr, false) : nlohmann::json();
                g_free(text);
                g_object_unref(value);
            } else {
                answer = {{"scriptError", error ? error->message : "falhou"}};
                if (error) g_error_free(error);
            }
            step->next(*step->probe, std::move(answer));
        },
        step.release());
}

void onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    auto& probe = *static_cast<Probe*>(data);
    if (event != WEBKIT_LOAD_FINISHED || probe.started) return;
    probe.started = true;
    runScript(probe, waitForPaint, [](Probe& probe, nlohmann::json) {
        probe.report["firstPaintMonotonicNs"] = monotonicNanoseconds();
        auto* window = GTK_WINDOW(probe.host->window);
        int width = 0;
        int height = 0;
        gtk_window_get_size(window, &width, &height);
        probe.report["title"] = gtk_window_get_title(window);
        probe.report["initialSize"] = {width, height};
        if (probe.script.empty()) return takeScreenshot(probe);
        runScript(probe, probe.script, [](Probe& probe, nlohmann::json answer) {
            probe.report["probe"] = std::move(answer);
            takeScreenshot(probe);
        });
    });
}

}  // namespace

void attachTestProbe(HostContext& host) {
    const auto reportPath = environment("PRADELO_TEST_REPORT");
    if (reportPath.empty()) return;
    static Probe probe;  // lives as long as the run
    probe.host = &host;
    probe.reportPath = reportPath;
    probe.screenshotPath = environment("PRADELO_TEST_SCREENSHOT");
    if (const auto scriptPath = environment("PRADELO_TEST_PROBE"); !scriptPath.empty()) {
        std::ifstream in(scriptPath);
        probe.script.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    g_signal_connect(host.view, "load-changed", G_CALLBACK(onLoadChanged), &probe);
}

}  // namespace pradelo::host
