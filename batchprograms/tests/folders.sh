# The folders of toroman that the run and report tests make, sourced by both.

# Makes each named folder with a toroman input: a good one unless named
# bad*, which gets a token that is no number.
folders() {
    local folder
    for folder in "$@"; do
        mkdir -p "$folder"
        case ${folder##*/} in
        bad*) printf 'x\r\n' >"$folder/input.txt" ;;
        *) printf '1994\r\n' >"$folder/input.txt" ;;
        esac
    done
}
