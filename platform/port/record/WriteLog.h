#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace port {

struct WriteRecord {
    std::uint64_t ns;     // steady clock
    std::uint8_t value;   // the eight data lines
};

// The most recent writes to one port, in a ring allocated once: its memory
// stays flat however long the program runs, and appending never allocates.
// The ring is not cleared when made: its pages cost memory only once
// writes reach them, so a port written little stays small.
class CWriteLog {
public:
    // 1 MiB: the last 80 trains.
    static constexpr std::size_t kDefaultCapacity = std::size_t{1} << 16;

    explicit CWriteLog(std::size_t capacity = kDefaultCapacity);

    void Append(std::uint64_t ns, std::uint8_t value)
    {
        m_records[m_nNext] = {ns, value};
        if (++m_nNext == m_nCapacity) m_nNext = 0;
        ++m_nTotal;
    }

    std::size_t Capacity() const { return m_nCapacity; }
    // Records kept: the last Capacity() of all written.
    std::size_t Size() const;
    // Records ever written, the dropped ones included.
    std::uint64_t Total() const { return m_nTotal; }
    // The number of the oldest record kept, counting every write from 0.
    std::uint64_t First() const { return m_nTotal - Size(); }

    // 0 is the oldest record kept.
    const WriteRecord& operator[](std::size_t index) const;
    // Write number `number`, which must be kept: First() <= number < Total().
    const WriteRecord& At(std::uint64_t number) const { return (*this)[static_cast<std::size_t>(number - First())]; }

    template <class Visit>
    void ForEach(Visit&& visit) const
    {
        for (std::size_t index = 0; index < Size(); ++index) visit((*this)[index]);
    }

    void Clear();

private:
    std::size_t m_nCapacity;
    std::unique_ptr<WriteRecord[]> m_records;  // only the first Size() are ever read
    std::size_t m_nNext = 0;
    std::uint64_t m_nTotal = 0;
};

}  // namespace port
