/*
 * Each lease takes a chooser off the handle's idle list, or builds one when none fits, and its
 * destructor puts it back. The mutex is held only while a list is touched, so building and using a
 * chooser never blocks other calls, and a list can grow to as many choosers as were in use at
 * once. The handle must outlive its leases.
 */
#include "strategy_library/c_game_handle.h"

#include <algorithm>

namespace vorel::strategy_library::c_interface {

ChooserLease::ChooserLease(vorel_game& handle, Strategy strategy) : handle_(handle) {
    {
        const std::lock_guard<std::mutex> lock(handle.mutex);
        auto& idle = handle.idle_choosers;
        const auto found =
            std::find_if(idle.begin(), idle.end(), [strategy](const auto& c) { return c->strategy() == strategy; });
        if (found != idle.end()) {
            // The move leaves a null pointer in the list, so the erase must follow under the same
            // lock: the search above dereferences every entry.
            chooser_ = std::move(*found);
            idle.erase(found);
            return;
        }
    }
    chooser_ = std::make_unique<Chooser>(handle.game, strategy);
}

ChooserLease::~ChooserLease() {
    // Keeping the chooser is only a saving: if the list cannot grow, the
    // next call makes a new one.
    try {
        const std::lock_guard<std::mutex> lock(handle_.mutex);
        handle_.idle_choosers.push_back(std::move(chooser_));
    } catch (...) {
    }
}

AutoChooserLease::AutoChooserLease(vorel_game& handle) : handle_(handle) {
    {
        const std::lock_guard<std::mutex> lock(handle.mutex);
        if (!handle.idle_auto_choosers.empty()) {
            chooser_ = std::move(handle.idle_auto_choosers.back());
            handle.idle_auto_choosers.pop_back();
            return;
        }
    }
    chooser_ = std::make_unique<AutoChooser>(handle.game);
}

AutoChooserLease::~AutoChooserLease() {
    try {
        const std::lock_guard<std::mutex> lock(handle_.mutex);
        handle_.idle_auto_choosers.push_back(std::move(chooser_));
    } catch (...) {
    }
}

}  // namespace vorel::strategy_library::c_interface
