// A random pick from any sequence (containers, arrays, initialiser lists), with the program-wide
// generator. Every element gets its own uniform key and the smallest key wins, ties to the
// earlier element, so each call draws exactly one value per element, in sequence order.
#pragma once

#include "engine/random/Random.h"

#include <initializer_list>
#include <iterator>
#include <type_traits>

namespace Core {

struct IEnumerableExtensions {
    // A value-initialised element (null for pointers and handles) when the sequence is empty.
    template <class Range> static auto RandomElement(const Range& sequence) {
        using std::begin;
        using std::end;
        return Pick(begin(sequence), end(sequence));
    }
    template <class T> static T RandomElement(std::initializer_list<T> sequence) {
        return Pick(sequence.begin(), sequence.end());
    }

private:
    template <class Iterator> static auto Pick(Iterator first, Iterator last) {
        using Element = std::remove_cv_t<typename std::iterator_traits<Iterator>::value_type>;
        Element chosen{};
        float smallestKey = 0.0f;
        bool hasChosen = false;
        for (; first != last; ++first) {
            const float key = Engine::Random::Value();
            if (!hasChosen || key < smallestKey) {
                chosen = *first;
                smallestKey = key;
                hasChosen = true;
            }
        }
        return chosen;
    }
};

} // namespace Core
