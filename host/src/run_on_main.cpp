/*
 * Queues a task on the GLib main loop at default priority, runs it once and frees it, even if the
 * task throws.
 */
#include <memory>

#include "host_context.hpp"

namespace pradelo::host {

void runOnMain(std::function<void()> task) {
    using Task = std::function<void()>;
    auto boxed = std::make_unique<Task>(std::move(task));
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
            const std::unique_ptr<Task> owned(static_cast<Task*>(data));
            (*owned)();
            return G_SOURCE_REMOVE;
        },
        boxed.release(), nullptr);
}

}  // namespace pradelo::host
