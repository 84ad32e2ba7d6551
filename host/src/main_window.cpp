#include "main_window.hpp"

#include <string>
#include <string_view>

#include "app_identity.hpp"
#include "bridge.hpp"
#include "opener.hpp"
#include "scheme.hpp"

namespace pradelo::host {

namespace {

constexpr int initialWidth = 1280;
constexpr int initialHeight = 820;
constexpr int minimumWidth = 900;
constexpr int minimumHeight = 600;

// The window only ever shows the client; anything else goes to the system's handler.
gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        return FALSE;
    }
    auto* action = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const std::string uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    const bool inside = std::string_view(uri).starts_with(std::string(appOrigin) + "/");
    if (inside && type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
    webkit_policy_decision_ignore(decision);
    if (!inside && isOpenableUrl(uri)) {
        try {
            openUrl(uri);
        } catch (const std::exception& error) {
            g_warning("%s", error.what());
        }
    }
    return TRUE;
}

}  // namespace

void createMainWindow(HostContext& host) {
    WebKitUserContentManager* manager = webkit_user_content_manager_new();
    installBridge(manager, host);
    host.view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", manager, nullptr));
    g_object_unref(manager);
    registerAppScheme(webkit_web_view_get_context(host.view));
    g_signal_connect(host.view, "decide-policy", G_CALLBACK(onDecidePolicy), nullptr);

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

    gtk_container_add(GTK_CONTAINER(host.window), GTK_WIDGET(host.view));
    webkit_web_view_load_uri(host.view, std::string(entryUrl).c_str());
    gtk_widget_show_all(host.window);
    gtk_window_present(window);
}

}  // namespace pradelo::host
