#pragma once

#include "station/link/frames.h"
#include "tools/sim5172/frame.h"
#include "tools/sim5172/generator_model.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace sim {

// What a reply builder may read besides the request: the model and the instrument's clock.
struct ReplyContext {
    GeneratorModel& model;
    double runningSeconds = 0;
};

using ReplyBuilder = std::function<QByteArray(const Request&, ReplyContext&)>;

struct CommandSpec {
    std::uint8_t command = 0;
    int requestLength = 4;
    int replyLength = 4; // 0: the length the request asks for (block read)
    const char* name = "";
    ReplyBuilder build;
};

using CommandTable = std::vector<CommandSpec>;

// Every command the instrument answers; one row per command byte.
const CommandTable& commandTable();
// Every command the load and environment unit answers.
const CommandTable& loadUnitCommandTable();
const CommandSpec* findCommand(std::uint8_t command, const CommandTable& table = commandTable());
// Request length by command byte; commands not in the table count as 4-byte frames.
int requestLength(std::uint8_t command, const CommandTable& table = commandTable());

// Block read memory: start address of the wave record and of the regulation records.
inline constexpr int kWaveRecordAddress = station::frames::wave_block::kAddress;
inline constexpr int kRegulationAddress = station::frames::regulation_block::kAddress;
inline constexpr int kMaxBlockLength = 0xFFFF;

} // namespace sim
