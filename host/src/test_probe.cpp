/*
 * Drives one unattended run of the window and writes what it saw to a JSON report. The first
 * finished load starts a chain in which each step starts the next from a callback: wait for paint,
 * run the optional script, send its clicks, optionally kill the renderer, take the optional
 * screenshot, try to shrink the window, write the report and quit. The steps share a single Probe
 * and run on the main loop, so no locking is needed, but a step that forgets to continue the chain
 * leaves the program running.
 */
#include "test_probe.hpp"

#include <signal.h>
#include <time.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "process.hpp"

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

// State carried through the chain. `started` limits the chain to one start, and `awaitingReload`
// is true only between killing the renderer and either the reload or the time limit.
struct Probe {
    HostContext* host = nullptr;
    std::string script;
    std::string reportPath;
    std::string screenshotPath;
    nlohmann::json report = nlohmann::json::object();
    bool started = false;
    bool killRenderer = false;
    bool awaitingReload = false;
    std::vector<std::pair<double, double>> clicks;
};

// An unset variable and an empty one look the same to the callers, and both mean the option is
// off.
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The monotonic clock is shared by the processes of one machine and never jumps with the wall
// clock, so a launcher can subtract its own earlier reading to get the start-up time.
std::int64_t monotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

void finish(Probe& probe) {
    // The temporary stream is closed at the end of this statement, so the report is on disk before
    // the main loop is told to quit.
    std::ofstream(probe.reportPath) << probe.report.dump(2) << '\n';
    gtk_main_quit();
}

void checkMinimumSize(Probe& probe) {
    // Deliberately below the window's 900 by 600 minimum. If the limit holds, the size read back
    // is not the one requested.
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
    // The snapshot arrives later through the callback, which moves on to the size check on success
    // and on failure alike. The report holds true or false for the PNG write, or the error text if
    // there was no picture.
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

void runScript(Probe& probe, const std::string& body, void (*next)(Probe&, nlohmann::json));

// Kills the page's renderer the way a crash would; the window should load the client again.
void killRenderer(Probe& probe) {
    if (!probe.killRenderer) return takeScreenshot(probe);
    int killed = 0;
    // Web processes are direct children of this process, so the same scan that finds inherited
    // ones at start-up finds the live ones here.
    for (const auto child : inheritedChildren()) {
        std::ifstream comm("/proc/" + std::to_string(child) + "/comm");
        std::string name;
        std::getline(comm, name);
        // The kernel cuts the name in comm to 15 characters, which is why the last letters are
        // missing.
        if (name.starts_with("WebKitWebProces") && ::kill(child, SIGKILL) == 0) ++killed;
    }
    probe.report["renderersKilled"] = killed;
    probe.report["reloadedAfterCrash"] = false;
    // Set before control returns to the main loop, where the load events are delivered, so the
    // reload can't slip past unnoticed.
    probe.awaitingReload = true;
    // Limits the wait for the reload to 30 seconds. Whichever comes first, this timer or the
    // finished load, clears the flag and carries on the chain; the other then finds it cleared and
    // does nothing. On a timeout "reloadedAfterCrash" keeps its false value.
    g_timeout_add_seconds(
        30,
        [](gpointer data) -> gboolean {
            auto& probe = *static_cast<Probe*>(data);
            if (probe.awaitingReload) {
                probe.awaitingReload = false;
                takeScreenshot(probe);
            }
            return G_SOURCE_REMOVE;
        },
        &probe);
}

// Real pointer input, as the user's clicks arrive: the page sees trusted events.
void sendClick(GtkWidget* widget, double x, double y) {
    GdkWindow* window = gtk_widget_get_window(widget);
    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(gtk_widget_get_display(widget)));
    for (const auto type : {GDK_BUTTON_PRESS, GDK_BUTTON_RELEASE}) {
        GdkEvent* event = gdk_event_new(type);
        // gdk_event_free drops a reference to the window, so the event needs one of its own.
        event->button.window = GDK_WINDOW(g_object_ref(window));
        event->button.time = GDK_CURRENT_TIME;
        event->button.x = x;
        event->button.y = y;
        event->button.button = 1;
        // The state describes the buttons held just before the event: none for the press, the
        // first button for the release.
        event->button.state = type == GDK_BUTTON_RELEASE ? GDK_BUTTON1_MASK : 0;
        gdk_event_set_device(event, pointer);
        gtk_widget_event(widget, event);
        gdk_event_free(event);
    }
}

// Sends one click per call and calls itself from the timer until the list is empty. With two
// clicks it waits 400 ms after the first and 1500 ms after the second, then goes on to the
// renderer step.
void clickThenContinue(Probe& probe) {
    if (probe.clicks.empty()) return killRenderer(probe);
    const auto [x, y] = probe.clicks.front();
    probe.clicks.erase(probe.clicks.begin());
    sendClick(GTK_WIDGET(probe.host->view), x, y);
    // Each click's handler is started by the system on its own time; leave it room.
    g_timeout_add(
        probe.clicks.empty() ? 1500 : 400,
        [](gpointer data) -> gboolean {
            clickThenContinue(*static_cast<Probe*>(data));
            return G_SOURCE_REMOVE;
        },
        &probe);
}

// Runs `body` as the body of an async function, so it may use await and return, and hands the
// result to `next` as JSON. A script error doesn't stop the chain: it arrives as an object with
// "scriptError".
void runScript(Probe& probe, const std::string& body, void (*next)(Probe&, nlohmann::json)) {
    struct Step {
        Probe* probe;
        void (*next)(Probe&, nlohmann::json);
    };
    // The call returns before the script ends, so the continuation lives on the heap until the
    // callback takes it back and frees it.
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
                // A result with no JSON form, such as undefined, becomes null. Parsing has
                // exceptions turned off, because one must not unwind through the C callback.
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
    // The reload after a kill is handled ahead of the `started` check, which would otherwise
    // discard it.
    if (event == WEBKIT_LOAD_FINISHED && probe.awaitingReload) {
        probe.awaitingReload = false;
        runScript(probe, waitForPaint, [](Probe& probe, nlohmann::json) {
            probe.report["reloadedAfterCrash"] = true;
            takeScreenshot(probe);
        });
        return;
    }
    // Later loads, for example one caused by the script itself, must not start a second chain.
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
        // Without a script there are no clicks either, so the chain skips to the renderer step.
        if (probe.script.empty()) return killRenderer(probe);
        runScript(probe, probe.script, [](Probe& probe, nlohmann::json answer) {
            // The script may ask for real clicks at view coordinates once it has answered.
            if (answer.is_object() && answer.contains("clickAt") && answer["clickAt"].is_array()) {
                for (const auto& point : answer["clickAt"]) {
                    // Malformed points are skipped without failing the run; a valid one is a pair
                    // of numbers, x then y.
                    if (point.is_array() && point.size() == 2 && point[0].is_number() && point[1].is_number()) {
                        probe.clicks.emplace_back(point[0].get<double>(), point[1].get<double>());
                    }
                }
            }
            // The answer is moved into the report, so the clicks have to be read from it first.
            probe.report["probe"] = std::move(answer);
            clickThenContinue(probe);
        });
    });
}

}  // namespace

// Does nothing unless a report path is set. Call it after the view exists and before the main loop
// runs, so that the first finished load is still to come.
void attachTestProbe(HostContext& host) {
    const auto reportPath = environment("PRADELO_TEST_REPORT");
    if (reportPath.empty()) return;
    static Probe probe;  // lives as long as the run
    probe.host = &host;
    probe.reportPath = reportPath;
    probe.screenshotPath = environment("PRADELO_TEST_SCREENSHOT");
    // Any non-empty value turns this on, "0" included.
    probe.killRenderer = !environment("PRADELO_TEST_KILL_RENDERER").empty();
    if (const auto scriptPath = environment("PRADELO_TEST_PROBE"); !scriptPath.empty()) {
        std::ifstream in(scriptPath);
        probe.script.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    g_signal_connect(host.view, "load-changed", G_CALLBACK(onLoadChanged), &probe);
}

}  // namespace pradelo::host
