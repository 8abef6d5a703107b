// Shrinking a failing run to a short play script that still fails the same way: drop chunks of
// the random phase (halves, quarters, ... down to single commands, then runs of two and three),
// then simplify (lines that only pass time become one wait, times and counts halved), then drop
// single lines and runs once more. Each candidate is played again from the start; it is kept when
// it fails the same way, and cut at the line where it fails. Each edit is swept along the script,
// a batch of lines at a time (as many as play at once), going on from where one was kept; the
// shrinking stops at its time budget with the shortest script found so far.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using ScriptLines = std::vector<std::string>;
// Plays every candidate; for each, the lines it played up to its failure when it failed the same
// way, else none.
using TrialBatch =
    std::function<std::vector<std::optional<ScriptLines>>(const std::vector<ScriptLines>&)>;

// The random phase `body` shrunk: the shortest found whose run fails the same way.
ScriptLines shrinkScript(ScriptLines body, const TrialBatch& trial, std::size_t batchSize,
                         std::chrono::seconds budget = std::chrono::seconds(300));

// The line with its time or count halved, or none when there is nothing left to halve.
std::optional<std::string> shortenedLine(const std::string& line);
