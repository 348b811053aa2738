// The game handle behind vorel_strategies.h: the library's Game for one shape,
// and the choosers of finished calls kept for the next ones, so that the
// optimal strategy keeps what it solved from one guess of a game to the next.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "vorel/strategy_library.hpp"

struct vorel_game {
    explicit vorel_game(vorel::strategy_library::GameShape shape) : game(shape) {}

    vorel::strategy_library::Game game;
    // Guarded by mutex: a chooser is owned by one call at a time, so calls
    // from several threads on one handle each take their own.
    std::mutex mutex;
    std::vector<std::unique_ptr<vorel::strategy_library::Chooser>> idle_choosers;
    std::vector<std::unique_ptr<vorel::strategy_library::AutoChooser>> idle_auto_choosers;
};

namespace vorel::strategy_library::c_interface {

// A chooser lent to one call and handed back to the handle when it ends.
class ChooserLease {
public:
    ChooserLease(vorel_game& handle, Strategy strategy);
    ~ChooserLease();
    ChooserLease(const ChooserLease&) = delete;
    ChooserLease& operator=(const ChooserLease&) = delete;

    Chooser& chooser() { return *chooser_; }

private:
    vorel_game& handle_;
    std::unique_ptr<Chooser> chooser_;
};

// The same for auto's chooser, which keeps the game's tree.
class AutoChooserLease {
public:
    explicit AutoChooserLease(vorel_game& handle);
    ~AutoChooserLease();
    AutoChooserLease(const AutoChooserLease&) = delete;
    AutoChooserLease& operator=(const AutoChooserLease&) = delete;

    AutoChooser& chooser() { return *chooser_; }

private:
    vorel_game& handle_;
    std::unique_ptr<AutoChooser> chooser_;
};

}  // namespace vorel::strategy_library::c_interface
