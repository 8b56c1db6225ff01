// The statement's bound columns and parameters: for each number, the
// implementation record (the IRD's, or the statement's description of a
// parameter) and the application record (ARD, APD or the SQLGetData record)
// paired once, so that a fetch or an execution walks the pairs without
// looking anything up.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

struct DescRecord;

struct Binding {
    int number = 0;
    DescRecord *implementation = nullptr;
    DescRecord *application = nullptr;
};

// Sorted by number, one entry per number. The list remembers the revisions
// of the two descriptors it was paired from (OdbcDesc::revision): while they
// stay, its record pointers and converters hold.
class BindingList {
public:
    bool pairedAt(std::uint64_t application, std::uint64_t implementation) const
    {
        return application == applicationRevision && implementation == implementationRevision;
    }
    void markPaired(std::uint64_t application, std::uint64_t implementation)
    {
        applicationRevision = application;
        implementationRevision = implementation;
    }

    // The entry of `number`, inserted in its place when missing.
    Binding &findOrInsert(int number)
    {
        auto at = std::lower_bound(entries.begin(), entries.end(), number,
                                   [](const Binding &b, int n) { return b.number < n; });
        if (at == entries.end() || at->number != number) {
            at = entries.insert(at, Binding{});
            at->number = number;
        }
        return *at;
    }
    const Binding *find(int number) const
    {
        auto at = std::lower_bound(entries.begin(), entries.end(), number,
                                   [](const Binding &b, int n) { return b.number < n; });
        return at != entries.end() && at->number == number ? &*at : nullptr;
    }
    void remove(int number)
    {
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [&](const Binding &b) { return b.number == number; }),
                      entries.end());
    }
    // Empties the list; it is paired from no revision (they start at 1).
    void clear()
    {
        entries.clear();
        applicationRevision = implementationRevision = 0;
    }
    bool empty() const { return entries.empty(); }
    std::size_t size() const { return entries.size(); }
    std::vector<Binding>::const_iterator begin() const { return entries.begin(); }
    std::vector<Binding>::const_iterator end() const { return entries.end(); }

private:
    std::vector<Binding> entries;
    std::uint64_t applicationRevision = 0;
    std::uint64_t implementationRevision = 0;
};
