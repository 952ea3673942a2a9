#pragma once

// Random values a test chooses: what the game's shared draws (sApplication::random and randomFloat) return
// first, in the order queued, before the seeded generator goes on.

#include <cstddef>
#include <cstdint>
#include <initializer_list>

/// Queues values on the running game's application. The queue is emptied when the script goes, so a test
/// that leaves values undrawn does not hand them to the next one. Queue only while the game runs.
class cRandomScript
{
public:
    cRandomScript() = default;
    ~cRandomScript();
    cRandomScript(const cRandomScript&) = delete;
    cRandomScript& operator=(const cRandomScript&) = delete;

    /// Raw words: random(0) returns each as it is, random(n) modulo n, randomFloat as word × 2^-32.
    cRandomScript& raw(std::initializer_list<uint32_t> words);
    /// Values randomFloat returns exactly (each in [0, 1]; 1.0 is the top word); random(0) returns the word
    /// behind each.
    cRandomScript& unit(std::initializer_list<float> values);
    /// The word behind a randomFloat of `value`, clamped to [0, 1].
    static uint32_t wordOf(float value);

    /// Values queued and not drawn yet.
    size_t pending() const;
    /// Drops what is left.
    void clear();
};
