#pragma once

#include <array>
#include <atomic>

namespace vek
{

/** Hands whole values from one writer to one reader without either waiting: the writer fills
    its back slot and swaps it with the middle one; the reader swaps the middle slot in when
    it holds something new. Each side owns its slot exclusively between swaps. */
template <class T>
class TripleBuffer
{
public:
    /** The writer's slot. Writer only. */
    T& Back() noexcept { return slots[back]; }

    /** Makes the back slot the newest value. Writer only. */
    void Publish() noexcept
    {
        back = middle.exchange(back | freshBit, std::memory_order_acq_rel) & indexMask;
    }

    /** Takes the newest value if one was published since the last call. Reader only. */
    bool Acquire() noexcept
    {
        if ((middle.load(std::memory_order_relaxed) & freshBit) == 0)
            return false;
        front = middle.exchange(front, std::memory_order_acq_rel) & indexMask;
        return true;
    }

    /** The reader's slot. Reader only. */
    const T& Front() const noexcept { return slots[front]; }

    /** Sets every slot; only before the two sides start. */
    void Fill(const T& value)
    {
        for (T& slot : slots)
            slot = value;
    }

private:
    static constexpr unsigned freshBit = 4;
    static constexpr unsigned indexMask = 3;

    std::array<T, 3> slots{};
    std::atomic<unsigned> middle{1};
    unsigned back = 2;
    unsigned front = 0;
};

} // namespace vek
