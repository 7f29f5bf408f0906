// The reading state of a text file: its place in the block that the file's
// buffer holds, and what is known ahead of that place: the line end that
// ReadRest found, the line ends of the 64-character word it last looked at,
// and the tokens that the token cursor classified. Only the
// operations below change what is known, so that it is forgotten with its
// block and never outlives it.
#pragma once

#include <cstdint>

class ReadBlock
{
  public:
    // buffer[position] up to buffer[filled - 1] are not yet consumed. Within a
    // block the position only grows, which keeps what is known ahead right.
    int position;
    int filled;
    bool atPhysicalEnd;

    // At the first character of a file just opened, no block read yet.
    void Start()
    {
        position = 0;
        filled = 0;
        atPhysicalEnd = false;
        blockStart = 0;
        Forget();
    }

    // The next block, of taken characters, follows the one held.
    void Advance(int taken)
    {
        blockStart += filled;
        position = 0;
        filled = taken;
        Forget();
    }

    // The block is no longer the file's, or not yet: nothing is known of it.
    void Forget()
    {
        lineEnd = -1;
        lineWordStart = -64;
        tokenEnds = 0;
    }

    // The characters consumed since Start.
    long long Offset() const
    {
        return blockStart + position;
    }

    // buffer[end] is the CR of the line at the position, none comes before
    // it, and next is the place past it and an LF after it.
    void KeepLineEnd(int end, int next)
    {
        lineEnd = end;
        nextLine = next;
    }

    // The CR and code 26 bits of the 64 characters from start on, a multiple
    // of 64 (LineScan.h's words), found by a kernel: the ends of the lines
    // inside it then cost no other scan.
    void KeepLineWord(int start, std::uint64_t ends)
    {
        lineWordStart = start;
        lineWord = ends;
    }

    // Whether the kept word holds a CR or code 26 at the position or after
    // it, which is then at end: it may lie past filled.
    bool KnowsLineWordEnd(int& end) const
    {
        const auto offset = static_cast<unsigned>(position - lineWordStart);
        if (offset < 64)
        {
            const std::uint64_t ahead = lineWord >> offset;
            if (ahead != 0)
            {
                end = position + __builtin_ctzll(ahead);
                return true;
            }
        }
        return false;
    }

    // Where the search for the next word starts: past the kept word when it
    // holds the position, or at the position.
    int LineWordSearchFrom() const
    {
        const auto offset = static_cast<unsigned>(position - lineWordStart);
        return offset < 64 ? lineWordStart + 64 : position;
    }

    // Whether SkipLine can go straight to the kept line's next.
    bool KnowsLineEnd() const
    {
        return position <= lineEnd;
    }

    void SkipKnownLine()
    {
        position = nextLine;
    }

    // Whether tokens are known from the position on.
    bool KnowsTokens() const
    {
        return position == tokenCursor && tokenEnds != 0;
    }

    // The characters from the position on, as bits of tokenCharacters (codes
    // 33 to 255) and digits. Gives whether a token of one to four digits ends
    // among them: only the tokens before the first that is not one are kept,
    // so that taking a token asks nothing of its characters. A token that
    // runs past them is left for the next cursor.
    bool KeepTokens(std::uint64_t tokenCharacters, std::uint64_t digits)
    {
        // The character before the position is already consumed: a token
        // character at the position starts a token.
        const std::uint64_t tokens = tokenCharacters;
        tokenBase = position;
        tokenCursor = position;
        tokenStarts = tokens & ~(tokens << 1);
        // The fifth character of a token marks it as long, like a character
        // that is no digit; the ends up to the first mark stay, all of them
        // when there is none.
        const std::uint64_t fifth = tokens & tokens << 1 & tokens << 2 & tokens << 3 & tokens << 4;
        const std::uint64_t others = (tokens & ~digits) | fifth;
        tokenEnds = ~tokens & (tokens << 1) & (others ^ (others - 1));
        return tokenEnds != 0;
    }

    // Consumes the next known token, from start to the separator at end.
    void TakeToken(int& start, int& end)
    {
        const std::uint64_t starts = tokenStarts;
        const std::uint64_t ends = tokenEnds;
        // Both masks hold a bit here, and the builtin need not allow for none.
        start = tokenBase + __builtin_ctzll(starts);
        end = tokenBase + __builtin_ctzll(ends);
        tokenStarts = starts & (starts - 1);
        tokenEnds = ends & (ends - 1);
        position = end;
        tokenCursor = end;
    }

    // The next token is for the whole operation to read.
    void DropTokens()
    {
        tokenEnds = 0;
    }

  private:
    int lineEnd;
    int nextLine;
    int lineWordStart;
    std::uint64_t lineWord;
    // Bit n of tokenStarts marks buffer[tokenBase + n] as the first character
    // of a token, bit n of tokenEnds as the separator right after a short
    // one. The two masks stay apart, so that the compiler keeps them in one
    // register each rather than as one vector pair.
    std::uint64_t tokenStarts;
    int tokenBase;
    int tokenCursor;
    std::uint64_t tokenEnds;
    // The offset in the file of buffer[0].
    long long blockStart;
};
