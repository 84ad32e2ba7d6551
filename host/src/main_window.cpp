#include "main_window.hpp"

#include <deque>
#include <string>
#include <string_view>

#include "app_identity.hpp"
#include "bridge.hpp"
#include "opener.hpp"
#include "scheme.hpp"
#include "update_confirmation.hpp"

namespace pradelo::host {

namespace {

constexpr int initialWidth = 1280;
constexpr int initialHeight = 820;
constexpr int minimumWidth = 900;
constexpr int minimumHeight = 600;

// After this many renderer losses within a minute the page is not reloaded again on its own.
constexpr std::size_t reloadsPerMinute = 3;
constexpr gint64 minute = G_USEC_PER_SEC * 60;

bool isInsideApp(std::string_view uri) { return uri.starts_with(std::string(appOrigin) + "/"); }

// Frames the page writes itself (a sandboxed srcdoc sheet, an empty frame it fills).
bool isPageWrittenFrame(std::string_view uri) { return uri == "about:srcdoc" || uri == "about:blank"; }

// The window only ever shows the client. Links the user clicks in the client's own document
// are handed to the system by the bridge script (see bridge_script.cpp); here, a navigation
// elsewhere, from any frame or a timer, opens nothing. Only a new window the user asked for
// with a click goes to the system's handler.
gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        return FALSE;
    }
    auto* action = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const std::string uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && (isInsideApp(uri) || isPageWrittenFrame(uri))) return FALSE;
    webkit_policy_decision_ignore(decision);
    if (type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION || !webkit_navigation_action_is_user_gesture(action) ||
        isInsideApp(uri) || !isOpenableUrl(uri)) {
        return TRUE;
    }
    try {
        openUrl(uri);
    } catch (const std::exception& error) {
        g_warning("%s", error.what());
    }
    return TRUE;
}

struct RendererRecovery {
    HostContext* host = nullptr;
    GtkWidget* pages = nullptr;
    std::deque<gint64> recentLosses;
};

void showPage(RendererRecovery& recovery) {
    gtk_stack_set_visible_child_name(GTK_STACK(recovery.pages), "pagina");
    webkit_web_view_load_uri(recovery.host->view, std::string(entryUrl).c_str());
}

// A lost renderer leaves an empty view: load the client again, unless it keeps failing.
void onWebProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer data) {
    auto& recovery = *static_cast<RendererRecovery*>(data);
    g_warning("o processo da página terminou (motivo %d)", static_cast<int>(reason));
    const auto now = g_get_monotonic_time();
    while (!recovery.recentLosses.empty() && now - recovery.recentLosses.front() > minute) recovery.recentLosses.pop_front();
    if (recovery.recentLosses.size() >= reloadsPerMinute) {
        gtk_stack_set_visible_child_name(GTK_STACK(recovery.pages), "falha");
        return;
    }
    recovery.recentLosses.push_back(now);
    showPage(recovery);
}

GtkWidget* failurePage(RendererRecovery& recovery) {
    auto* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 16);
    gtk_widget_set_valign(box, GTK_ALIGN_CENTER);
    gtk_widget_set_halign(box, GTK_ALIGN_CENTER);
    auto* label = gtk_label_new("O Pradelo parou de responder várias vezes seguidas.\n"
                                "El Pradelo dejó de responder varias veces seguidas.");
    gtk_label_set_justify(GTK_LABEL(label), GTK_JUSTIFY_CENTER);
    auto* retry = gtk_button_new_with_label("Tentar de novo");
    g_signal_connect(retry, "clicked", G_CALLBACK(+[](GtkButton*, gpointer data) {
                         auto& recovery = *static_cast<RendererRecovery*>(data);
                         recovery.recentLosses.clear();
                         showPage(recovery);
                     }),
                     &recovery);
    gtk_box_pack_start(GTK_BOX(box), label, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), retry, FALSE, FALSE, 0);
    return box;
}

// The first page shown by a freshly installed version proves it starts: keep it.
void onLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
    auto& host = *static_cast<HostContext*>(data);
    if (event != WEBKIT_LOAD_FINISHED || !host.updateOnTrial) return;
    const char* uri = webkit_web_view_get_uri(view);
    if (!uri || !isInsideApp(uri)) return;
    host.updateOnTrial = false;
    confirmUpdate(host.installedProgram);
}

}  // namespace

void createMainWindow(HostContext& host) {
    WebKitUserContentManager* manager = webkit_user_content_manager_new();
    installBridge(manager, host);
    host.view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", manager, nullptr));
    g_object_unref(manager);
    registerAppScheme(webkit_web_view_get_context(host.view));
    g_signal_connect(host.view, "decide-policy", G_CALLBACK(onDecidePolicy), nullptr);
    g_signal_connect(host.view, "load-changed", G_CALLBACK(onLoadChanged), &host);

    host.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    auto* window = GTK_WINDOW(host.window);
    gtk_widget_set_name(host.window, "main");
    gtk_window_set_title(window, std::string(productName).c_str());
    gtk_window_set_default_size(window, initialWidth, initialHeight);
    GdkGeometry limits{};
    limits.min_width = minimumWidth;
    limits.min_height = minimumHeight;
    gtk_window_set_geometry_hints(window, nullptr, &limits, GDK_HINT_MIN_SIZE);
    gtk_window_set_position(window, GTK_WIN_POS_CENTER);
    gtk_window_set_resizable(window, TRUE);
    gtk_window_set_decorated(window, TRUE);
    g_signal_connect(host.window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

    static RendererRecovery recovery;  // one window for the whole run
    recovery.host = &host;
    recovery.pages = gtk_stack_new();
    gtk_stack_add_named(GTK_STACK(recovery.pages), GTK_WIDGET(host.view), "pagina");
    gtk_stack_add_named(GTK_STACK(recovery.pages), failurePage(recovery), "falha");
    g_signal_connect(host.view, "web-process-terminated", G_CALLBACK(onWebProcessTerminated), &recovery);
    gtk_container_add(GTK_CONTAINER(host.window), recovery.pages);
    webkit_web_view_load_uri(host.view, std::string(entryUrl).c_str());
    gtk_widget_show_all(host.window);
    gtk_stack_set_visible_child_name(GTK_STACK(recovery.pages), "pagina");
    gtk_window_present(window);
}

}  // namespace pradelo::host
