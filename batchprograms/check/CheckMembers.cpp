// The check of members over its own reading model: what each read and each
// count means for members' result.
#include "batchprograms/check/Reader.h"

#include "members/MembersReading.h"

namespace
{

// Handed to ReadMembersInput, which reports its reads and counts through these methods. KindAgain,
// MemberList and Member note where the tokens of an item's list stand, and MemberListEnd compares
// the first of these places with the last.
class MembersCheck : public ReaderReads
{
  public:
    using ReaderReads::ReaderReads;

    bool Int(std::int16_t& value, MembersField field, int index, int of)
    {
        // The name of the value is passed as a function, so its text is put together only if the
        // reader calls it.
        return reader.Int(value,
                          [&]
                          {
                              switch (field)
                              {
                              // Leaves the switch for the return below it, which also gives the
                              // function a result on every path.
                              case MembersField::ItemCount:
                                  break;
                              case MembersField::Kind:
                                  return "the kind of " + Of("item", index, of);
                              case MembersField::MemberCount:
                                  return "the member count of item " + Number(index);
                              case MembersField::Member:
                                  // For a member, the second number is the item it belongs to and
                                  // not a total: index 2 and of 5 give "member 2 of item 5".
                                  return "member " + Number(index) + " of item " + Number(of);
                              }
                              return std::string("the item count");
                          });
    }

    void Refused(MembersField field, std::int16_t value, int item)
    {
        // The value refused is either the item count or a member count; item matters only for the
        // second.
        if (field == MembersField::ItemCount)
        {
            reader.Error(reader.tokenStart, "the item count is " + Number(value) + ", above the " +
                                                Number(MaxMemberItems) +
                                                " items that members holds: it stops with error 106");
            return;
        }
        reader.Error(reader.tokenStart, "the member count of item " + Number(item) + " is " + Number(value) +
                                            ", above the " + Number(MaxMembers) +
                                            " members that members holds: it stops with error 106");
    }

    void ItemCount(std::int16_t count)
    {
        if (count <= 0 && !reader.atEnd)
        {
            reader.Warn(reader.tokenStart, "the item count is " + Number(count) + ": no item is read");
        }
    }

    void KindAgain(int item, std::int16_t kind, std::int16_t firstKind)
    {
        // Noted even when the kinds agree, because MemberListEnd needs it for each item.
        kindStart = reader.tokenStart;
        // Repeated stands last, so it is asked only once a mismatch is certain; the other warnings
        // of this class keep the same order.
        if (kind != firstKind && !reader.atEnd && !reader.Repeated(Repeat::KindMoved))
        {
            reader.Warn(kindStart,
                        "the second pass reads this as the kind of item " + Number(item) + ", " +
                            Number(kind) + ", where the first pass read " + Number(firstKind) +
                            ": a blank line or a short member list moves the second pass off the item lines",
                        Repeat::KindMoved);
        }
    }

    void MemberList(int, std::int16_t, std::int16_t)
    {
        // The token is the member count here, so a list without members is judged by that place.
        // At the end of the text the kind's own place is used, and no line end lies between the
        // two.
        lastStart = reader.atEnd ? kindStart : reader.tokenStart;
    }

    void Member(int item, std::int16_t member, std::int16_t itemCount)
    {
        // With an item count of 5, members 1 to 5 pass, while 0 and 6 are reported. A member that
        // met the end of the text is left out.
        if (!reader.atEnd && (member < 1 || member > itemCount) && !reader.Repeated(Repeat::MemberOutside))
        {
            reader.Warn(reader.tokenStart,
                        "member " + Number(member) + " of item " + Number(item) + " names no item (1 to " +
                            Number(itemCount) + "): it counts as kind 0 and is not listed",
                        Repeat::MemberOutside);
        }
        // Members past the end of the text leave the last real token in place, so they do not
        // count as read from a later line.
        lastStart = reader.atEnd ? lastStart : reader.tokenStart;
    }

    void MemberListEnd(int item, std::int16_t memberCount)
    {
        // For the line "2 3 1 4", the kind is 2 and the count 3, but only members 1 and 4 follow.
        // The third comes from the next line, so a line end lies between the two places and the
        // warning points at that third member.
        if (CrossesLineEnd(reader.text, kindStart, lastStart) && !reader.Repeated(Repeat::MembersPastLine))
        {
            reader.Warn(lastStart,
                        "item " + Number(item) + "'s line holds fewer than its " + Number(memberCount) +
                            " members: the rest are read from the lines after it",
                        Repeat::MembersPastLine);
        }
    }

    void Finished(std::int16_t itemCount)
    {
        // The second pass can read past the first, into lines below the count.
        reader.Tail("the item count is " + Number(itemCount));
    }

  private:
    // Where the kind of the item of the second pass starts, and the last
    // token of its list.
    std::size_t kindStart = 0;
    std::size_t lastStart = 0;
};

} // namespace

void CheckMembers(Reader& reader)
{
    // Made anew for each reading, so no place noted in an earlier text is carried over.
    MembersCheck check(reader);
    ReadMembersInput(check);
}
