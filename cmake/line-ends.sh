# The check of a command's text lines, sourced by the command-line tests of
# the programs and of batchprograms:
#
#   lineEndProblems FILE HOST [none]
#
# prints one line for each thing wrong with the line ends of the text in FILE:
# each line ends with CR LF where HOST is windows and with LF elsewhere, no
# other CR or LF is left of one (no CR CR LF, no LF kept before the host's
# line end), the text ends with its last line's end, and no empty line comes
# first, last, after the first line or after another empty line. With none,
# the text has no empty line at all.
lineEndProblems() {
    local file=$1 host=$2 empty=${3:-} text="" lines
    IFS= read -r -d '' text <"$file"
    if [ "$host" = windows ]; then
        lines=${text//$'\r\n'/$'\n'}
        [[ ${text//$'\r\n'/} == *[$'\r\n']* ]] && echo "a line end that is not CR LF alone"
    else
        lines=$text
        [[ $text == *$'\r'* ]] && echo "a CR in a line end, on a host whose lines end with LF"
    fi
    [[ $lines == *$'\n' ]] || echo "the last line has no line end"
    [[ $lines == $'\n'* ]] && echo "an empty first line"
    [[ ${lines#*$'\n'} == $'\n'* ]] && echo "an empty line after the first"
    [[ $lines == *$'\n\n\n'* ]] && echo "two empty lines in a row"
    [[ $lines == *$'\n\n' ]] && echo "an empty last line"
    [ "$empty" = none ] && [[ $lines == *$'\n\n'* ]] && echo "an empty line"
    return 0
}
