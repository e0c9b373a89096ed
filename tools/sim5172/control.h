#pragma once

#include "tools/sim5172/generator_model.h"
#include "tools/sim5172/instrument.h"

#include <QString>

namespace sim {

// The simulated instrument with the settings that can change while it runs.
struct Simulator {
    explicit Simulator(ModelConfig config = {}, std::uint8_t address = 1)
        : model(std::move(config)), instrument(model, address), loadUnit(model, 1, loadUnitCommandTable()) {}

    GeneratorModel model;
    Instrument instrument;
    // The load and environment unit, served on a second pty when asked for.
    Instrument loadUnit;
    int baud = 9600;
    bool quitRequested = false;
};

// One line of the run-time control protocol; the answer is one line starting "ok" or
// "error". The grammar is in controlHelp().
QString applyControl(Simulator& sim, const QString& line);
QString controlHelp();

} // namespace sim
