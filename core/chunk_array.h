#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/random.h"

// The game's growable array. Storage grows in fixed steps (64 slots, or a
// larger step for the big navigation lists); every slot of a block holds a
// constructed element, and structural changes build a new block. Most lists
// of the game are short, which is what this shape is made for.
//
// Index arguments are not checked: callers keep 0 <= i < size(). Counts are:
// a negative one means none, so the size never goes below zero.
//
// Plain element types (trivially copyable and destructible) live in a block
// that grows with realloc, so growth by fixed steps mostly extends in place;
// insert and erase shift the elements inside the block.
template <typename T, int Step = 64>
class chunk_array {
    static_assert(Step > 0);

public:
    using value_type = T;

    int32_t m_iCount = 0;
    T* m_pData = nullptr;
    int32_t m_iCapacity = 0;

    chunk_array() : m_iCount(0), m_pData(newBlock(Step)), m_iCapacity(Step) {}

    chunk_array(const chunk_array& other)
        : m_iCount(other.m_iCount), m_pData(newBlock(other.m_iCapacity)), m_iCapacity(other.m_iCapacity)
    {
        std::copy(other.m_pData, other.m_pData + other.m_iCount, m_pData);
    }

    chunk_array(chunk_array&& other) noexcept
        : m_iCount(std::exchange(other.m_iCount, 0)), m_pData(std::exchange(other.m_pData, nullptr)),
          m_iCapacity(std::exchange(other.m_iCapacity, 0))
    {
    }

    chunk_array(std::initializer_list<T> items) { assignRange(items.begin(), static_cast<int32_t>(items.size())); }

    explicit chunk_array(const std::vector<T>& items) { assignRange(items.data(), static_cast<int32_t>(items.size())); }

    ~chunk_array() { freeBlock(m_pData, m_iCapacity); }

    chunk_array& operator=(const chunk_array& other)
    {
        if (this != &other) {
            T* block = newBlock(other.m_iCapacity);
            std::copy(other.m_pData, other.m_pData + other.m_iCount, block);
            replaceBlock(block, other.m_iCapacity);
            m_iCount = other.m_iCount;
        }
        return *this;
    }

    chunk_array& operator=(chunk_array&& other) noexcept
    {
        if (this != &other) {
            freeBlock(m_pData, m_iCapacity);
            m_iCount = std::exchange(other.m_iCount, 0);
            m_pData = std::exchange(other.m_pData, nullptr);
            m_iCapacity = std::exchange(other.m_iCapacity, 0);
        }
        return *this;
    }

    // Access
    T* at(int32_t i) { return m_pData + i; }
    const T* at(int32_t i) const { return m_pData + i; }
    T& operator[](int32_t i) { return m_pData[i]; }
    const T& operator[](int32_t i) const { return m_pData[i]; }
    int32_t size() const { return m_iCount; }
    int32_t capacity() const { return m_iCapacity; }
    bool isEmpty() const { return m_iCount == 0; }
    T* data() { return m_pData; }
    const T* data() const { return m_pData; }
    T* begin() { return m_pData; }
    const T* begin() const { return m_pData; }
    T* end() { return m_pData + m_iCount; }
    const T* end() const { return m_pData + m_iCount; }
    T& last() { return m_pData[m_iCount - 1]; }
    const T& last() const { return m_pData[m_iCount - 1]; }

    int32_t indexOf(const T& x) const
    {
        for (int32_t i = 0; i < m_iCount; ++i)
            if (m_pData[i] == x) return i;
        return -1;
    }

    bool contains(const T& x) const { return indexOf(x) >= 0; }

    int32_t count(const T& x) const { return static_cast<int32_t>(std::count(begin(), end(), x)); }

    int32_t findIf(const std::function<bool(const T&)>& predicate) const
    {
        for (int32_t i = 0; i < m_iCount; ++i)
            if (predicate(m_pData[i])) return i;
        return -1;
    }

    // Changes
    void push(const T& x)
    {
        // x may live in this array: take it before the block can move.
        T copy(x);
        grow();
        m_pData[m_iCount++] = std::move(copy);
    }

    void insert(int32_t i, const T& x)
    {
        T copy(x);
        grow();
        std::move_backward(m_pData + i, m_pData + m_iCount, m_pData + m_iCount + 1);
        m_pData[i] = std::move(copy);
        ++m_iCount;
    }

    // Answers how many went: a negative count erases nothing and a range
    // past the end stops there, so the count never leaves 0..size().
    int32_t erase(int32_t i, int32_t n = 1)
    {
        n = std::max(0, std::min(n, m_iCount - i));
        if (n == 0) return 0;
        std::move(m_pData + i + n, m_pData + m_iCount, m_pData + i);
        // Slots behind the new count give up what they held (shared owners,
        // buffers) at once instead of when the block goes.
        std::fill(m_pData + m_iCount - n, m_pData + m_iCount, T());
        m_iCount -= n;
        return n;
    }

    int32_t eraseRange(int32_t i, int32_t n) { return erase(i, n); }

    void pop()
    {
        if (m_iCount > 0) erase(m_iCount - 1, 1);
    }

    void removeAll(const T& x)
    {
        T value(x);
        for (int32_t i = 0; i < m_iCount;) {
            if (m_pData[i] == value)
                erase(i, 1);
            else
                ++i;
        }
    }

    // Empties the array but keeps the block and whatever the slots hold.
    void clear() { m_iCount = 0; }

    // A negative count empties the array, as 0 does: a count below zero
    // would make every later push write before the block.
    void resize(int32_t n)
    {
        n = std::max(n, 0);
        int32_t keep = std::min(n, m_iCount);
        // Only elements that stay live are carried over, so nothing a dropped
        // element owns outlives the resize; new slots start default.
        resetSlots(keep, std::min(m_iCount, m_iCapacity));
        m_iCount = keep;
        const int32_t fresh = reallocate(roundUp(n));
        // Slots the new block value-initialised need no second pass: for a
        // big array of lists that pass would build and copy every list again.
        resetSlots(keep, std::min(n, fresh));
        m_iCount = n;
    }

    // Makes room for n elements in one step, so a caller that knows how many
    // it will push does not copy the block once per 64 of them. The capacity
    // stays a multiple of the step.
    void reserve(int32_t n)
    {
        if (n > m_iCapacity) reallocate(roundUp(n));
    }

    void append(const chunk_array& other)
    {
        int32_t total = m_iCount + other.m_iCount;
        if (&other == this) {
            chunk_array copy(other);
            append(copy);
            return;
        }
        reallocate(roundUp(total));
        std::copy(other.m_pData, other.m_pData + other.m_iCount, m_pData + m_iCount);
        m_iCount = total;
    }

    // Copies, each with the order or contents changed
    chunk_array reversed() const
    {
        chunk_array result(m_iCapacity, 0);
        std::reverse_copy(begin(), end(), result.m_pData);
        result.m_iCount = m_iCount;
        return result;
    }

    // Fisher-Yates from the last element down, on the game's generator.
    chunk_array shuffled() const
    {
        chunk_array result(*this);
        for (int32_t i = 0; i < m_iCount; ++i) {
            int32_t j = gameRandom() % (m_iCount - i);
            std::swap(result.m_pData[m_iCount - 1 - i], result.m_pData[j]);
        }
        return result;
    }

    // Keeps the first of every run of equal elements, in order.
    void removeDuplicates()
    {
        for (int32_t p = 0; p < m_iCount; ++p)
            for (int32_t q = p + 1; q < m_iCount;) {
                if (m_pData[q] == m_pData[p])
                    erase(q, 1);
                else
                    ++q;
            }
    }

    // count elements from start; 0, or a count past the end, means up to the end.
    chunk_array slice(int32_t start, int32_t count = 0) const
    {
        int32_t available = std::max(0, m_iCount - start);
        int32_t n = (count <= 0 || count > available) ? available : count;
        chunk_array result(roundUp(n), 0);
        std::copy(m_pData + start, m_pData + start + n, result.m_pData);
        result.m_iCount = n;
        return result;
    }

    // Component-wise mean; the caller guarantees at least one element.
    T average() const
    {
        T sum = m_pData[0];
        for (int32_t i = 1; i < m_iCount; ++i) sum = sum + m_pData[i];
        return sum * (1.0f / static_cast<float>(m_iCount));
    }

    std::vector<T> toVector() const { return std::vector<T>(begin(), end()); }

    static int32_t roundUp(int32_t n)
    {
        if (n <= 0) return 0;
        return n / Step * Step + (n % Step > 0 ? Step : 0);
    }

private:
    static constexpr bool kPlain = std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>;

    chunk_array(int32_t capacity, int) : m_iCount(0), m_pData(newBlock(capacity)), m_iCapacity(capacity) {}

    // Every slot value-initialised, so plain slots start at zero rather than
    // at garbage.
    static T* newBlock(int32_t capacity)
    {
        if constexpr (kPlain) {
            size_t bytes = std::max<size_t>(static_cast<size_t>(capacity) * sizeof(T), 1);
            T* block = static_cast<T*>(std::malloc(bytes));
            if (!block) throw std::bad_alloc();
            valueInitialise(block, 0, capacity);
            return block;
        } else {
            return new T[static_cast<size_t>(capacity)]();
        }
    }

    // Whether a default plain element is all zero bytes (pointers, counts,
    // triangles), so that a run of them is one memset: big blocks of them
    // are laid out while a level starts.
    static bool defaultIsZero()
    {
        static const bool zero = [] {
            alignas(T) unsigned char bytes[sizeof(T)] = {};
            new (bytes) T();
            return std::all_of(std::begin(bytes), std::end(bytes), [](unsigned char b) { return b == 0; });
        }();
        return zero;
    }

    // Plain slots [from, to) of a fresh block start at the default value.
    static void valueInitialise(T* block, int32_t from, int32_t to)
    {
        if (from >= to) return;
        if (defaultIsZero()) {
            std::memset(static_cast<void*>(block + from), 0, static_cast<size_t>(to - from) * sizeof(T));
            return;
        }
        for (int32_t i = from; i < to; ++i) new (block + i) T();
    }

    static void freeBlock(T* block, int32_t)
    {
        if constexpr (kPlain)
            std::free(block);
        else
            delete[] block;
    }

    // Slots [from, to) back to the default value; nothing when the range is empty.
    void resetSlots(int32_t from, int32_t to)
    {
        if (from < to) std::fill(m_pData + from, m_pData + to, T());
    }

    // A block of the new capacity holding the live elements. Returns the
    // first slot from which on every slot is known to hold a fresh default.
    int32_t reallocate(int32_t capacity)
    {
        if (capacity == m_iCapacity && m_pData) return m_iCapacity;
        if constexpr (kPlain) {
            if (m_pData) {
                size_t bytes = std::max<size_t>(static_cast<size_t>(capacity) * sizeof(T), 1);
                T* block = static_cast<T*>(std::realloc(m_pData, bytes));
                if (!block) throw std::bad_alloc();
                const int32_t fresh = std::min(m_iCapacity, capacity);
                valueInitialise(block, fresh, capacity);
                m_pData = block;
                m_iCapacity = capacity;
                return fresh;
            }
        }
        T* block = newBlock(capacity);
        const int32_t moved = std::min(m_iCount, capacity);
        std::move(m_pData, m_pData + moved, block);
        freeBlock(m_pData, m_iCapacity);
        m_pData = block;
        m_iCapacity = capacity;
        return moved;
    }

    void replaceBlock(T* block, int32_t capacity)
    {
        freeBlock(m_pData, m_iCapacity);
        m_pData = block;
        m_iCapacity = capacity;
    }

    void grow()
    {
        if (m_iCount + 1 <= m_iCapacity) return;
        reallocate(m_iCapacity + Step);
    }

    void assignRange(const T* items, int32_t n)
    {
        m_iCapacity = roundUp(n);
        m_pData = newBlock(m_iCapacity);
        std::copy(items, items + n, m_pData);
        m_iCount = n;
    }
};

// The navigation node and wall lists grow in larger steps.
template <typename T>
using large_chunk_array = chunk_array<T, 2048>;
