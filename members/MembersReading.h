// What members reads from input.txt and in what order, beside members.cpp
// for whoever else reads a file as members does: the input checker and the
// picture. Reads is either's way through the layer (Open, Int, Skip), each
// false where members stops; the other calls tell it what was read, so that
// each says what it makes of it. The agreement test holds both to members.
#pragma once

#include "members/MemberTables.h"

#include <algorithm>
#include <cstdint>
#include <vector>

// What a read of members' takes: its index and the count or item it
// belongs to come with it.
enum class MembersField
{
    ItemCount,
    Kind,
    MemberCount,
    Member,
};

// The two passes: the first reads each item's kind, the second the member
// lists of the items not of kind 1, one line each.
template <typename Reads> void ReadMembersInput(Reads& reads)
{
    std::int16_t itemCount = 0;
    if (!reads.Open() || !reads.Int(itemCount, MembersField::ItemCount, 0, 0))
    {
        return;
    }
    if (itemCount > MaxMemberItems)
    {
        reads.Refused(MembersField::ItemCount, itemCount, 0);
        return;
    }
    if (!reads.Skip())
    {
        return;
    }
    reads.ItemCount(itemCount);
    std::vector<std::int16_t> kindOf(static_cast<std::size_t>(std::max<int>(itemCount, 0)) + 1);
    for (std::int16_t i = 1; i <= itemCount; ++i)
    {
        if (!reads.Int(kindOf[i], MembersField::Kind, i, itemCount) || !reads.Skip())
        {
            return;
        }
    }

    if (!reads.Open() || !reads.Skip())
    {
        return;
    }
    for (std::int16_t i = 1; i <= itemCount; ++i)
    {
        if (kindOf[i] == 1)
        {
            if (!reads.Skip())
            {
                return;
            }
            continue;
        }
        std::int16_t kind = 0;
        std::int16_t memberCount = 0;
        if (!reads.Int(kind, MembersField::Kind, i, itemCount))
        {
            return;
        }
        // The first pass's kind counts; this one is read past.
        reads.KindAgain(i, kind, kindOf[i]);
        if (!reads.Int(memberCount, MembersField::MemberCount, i, itemCount))
        {
            return;
        }
        if (memberCount > MaxMembers)
        {
            reads.Refused(MembersField::MemberCount, memberCount, i);
            return;
        }
        reads.MemberList(i, kindOf[i], memberCount);
        for (std::int16_t j = 1; j <= memberCount; ++j)
        {
            std::int16_t member = 0;
            if (!reads.Int(member, MembersField::Member, j, i))
            {
                return;
            }
            reads.Member(i, member, itemCount);
        }
        reads.MemberListEnd(i, memberCount);
        if (!reads.Skip())
        {
            return;
        }
    }
    reads.Finished(itemCount);
}
