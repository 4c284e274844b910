/*
 * Checks that an event calls its handlers in the order they were added, and that handlers may
 * change the list during a raise.
 */
#include "engine/core/event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Engine::Event;

TEST(Event, HandlersRunInOrderOverASnapshot) {
    Event<int> e;
    std::vector<std::string> log;
    // Declared ahead of Add because the handler captures it by reference and reads the token that
    // Add returns later.
    Event<int>::Token self = 0;
    e.Add([&](int v) { log.push_back("a" + std::to_string(v)); });
    self = e.Add([&](int v) {
        log.push_back("b" + std::to_string(v));
        e.Remove(self);                                                 // removing itself is safe
        e.Add([&](int w) { log.push_back("c" + std::to_string(w)); });  // runs from the next raise
    });
    // The first raise logs a1 and b1, while b swaps itself for c. The second logs a2 and c2.
    e.Invoke(1);
    e.Invoke(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "b1", "a2", "c2"}));
    EXPECT_FALSE(e.Remove(self));
    EXPECT_EQ(e.size(), 2u);
}
