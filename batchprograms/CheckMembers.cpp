// The check of members, held to its own table sizes: the first pass reads
// each item's kind, the second the member lists of the items not of kind 1.
#include "batchprograms/Reader.h"

#include "members/MemberTables.h"

#include <vector>

// Follows the two passes of members over the same text. The first stores each item's kind in
// kindOf; after the second Open, the second skips a line for each kind 1 item and reads kind,
// member count and members of the others. Numbers are read on across line ends, so a short line
// shifts what later items read; comparing with kindOf and with token places brings this to light.
// A failed Reader call or a count above a table size ends the check at once.
void CheckMembers(Reader& reader)
{
    std::int16_t itemCount = 0;
    if (!reader.Open() || !reader.Int(itemCount, Words("the item count")))
    {
        return;
    }
    if (itemCount > MaxMemberItems)
    {
        reader.Error(reader.tokenStart, "the item count is " + Number(itemCount) + ", above the " +
                                            Number(MaxMemberItems) +
                                            " items that members holds: it stops with error 106");
        return;
    }
    if (!reader.Skip())
    {
        return;
    }
    if (itemCount <= 0 && !reader.atEnd)
    {
        reader.Warn(reader.tokenStart, "the item count is " + Number(itemCount) + ": no item is read");
    }
    // Items count from 1, so slot 0 stays unused. A negative count is raised to 0 before the cast,
    // which would otherwise make it huge: -2 gives one slot, and both loops run zero times.
    std::vector<std::int16_t> kindOf(static_cast<std::size_t>(std::max<int>(itemCount, 0)) + 1);
    for (std::int16_t i = 1; i <= itemCount; ++i)
    {
        if (!reader.Int(kindOf[i], [&] { return "the kind of " + Of("item", i, itemCount); }) ||
            !reader.Skip())
        {
            return;
        }
    }

    if (!reader.Open() || !reader.Skip())
    {
        return;
    }
    for (std::int16_t i = 1; i <= itemCount; ++i)
    {
        if (kindOf[i] == 1)
        {
            if (!reader.Skip())
            {
                return;
            }
            continue;
        }
        std::int16_t kind = 0;
        std::int16_t memberCount = 0;
        if (!reader.Int(kind, [&] { return "the kind of " + Of("item", i, itemCount); }))
        {
            return;
        }
        const std::size_t kindStart = reader.tokenStart;
        // Repeated stands last so that it is asked about real mismatches alone; at the end of the
        // text there is no kind to compare.
        if (kind != kindOf[i] && !reader.atEnd && !reader.Repeated(Repeat::KindMoved))
        {
            reader.Warn(kindStart,
                        "the second pass reads this as the kind of item " + Number(i) + ", " + Number(kind) +
                            ", where the first pass read " + Number(kindOf[i]) +
                            ": a blank line or a short member list moves the second pass off the item lines",
                        Repeat::KindMoved);
        }
        if (!reader.Int(memberCount, [&] { return "the member count of item " + Number(i); }))
        {
            return;
        }
        if (memberCount > MaxMembers)
        {
            reader.Error(reader.tokenStart, "the member count of item " + Number(i) + " is " +
                                                Number(memberCount) + ", above the " + Number(MaxMembers) +
                                                " members that members holds: it stops with error 106");
            return;
        }
        // When the text ended before the count, the place of the kind stands in for it.
        std::size_t lastStart = reader.atEnd ? kindStart : reader.tokenStart;
        for (std::int16_t j = 1; j <= memberCount; ++j)
        {
            std::int16_t member = 0;
            if (!reader.Int(member, [&] { return "member " + Number(j) + " of item " + Number(i); }))
            {
                return;
            }
            // With 5 items, 0 and 6 are reported and 1 to 5 pass. The member is not used as an
            // index here, so the check can go on after the warning.
            if (!reader.atEnd && (member < 1 || member > itemCount) &&
                !reader.Repeated(Repeat::MemberOutside))
            {
                reader.Warn(reader.tokenStart,
                            "member " + Number(member) + " of item " + Number(i) + " names no item (1 to " +
                                Number(itemCount) + "): it counts as kind 0 and is not listed",
                            Repeat::MemberOutside);
            }
            lastStart = reader.atEnd ? lastStart : reader.tokenStart;
        }
        // In the line "2 3 4 5", kind 2 and count 3, the members 4 and 5 stand on the line and the
        // third comes from the next one, so lastStart lies past a line end. The Skip below then
        // drops the rest of that next line, and the following item starts one line further on.
        if (CrossesLineEnd(reader.text, kindStart, lastStart) && !reader.Repeated(Repeat::MembersPastLine))
        {
            reader.Warn(lastStart,
                        "item " + Number(i) + "'s line holds fewer than its " + Number(memberCount) +
                            " members: the rest are read from the lines after it",
                        Repeat::MembersPastLine);
        }
        if (!reader.Skip())
        {
            return;
        }
    }
    // The second pass can read past the first, into lines below the count.
    reader.Tail("the item count is " + Number(itemCount));
}
