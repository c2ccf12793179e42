#!/usr/bin/env bash
# Corvane on a terminal, side by side with bench/dialogue.sh (the same
# dialogue in bash): bytes written to the terminal for the standard dialogue,
# host CPU while waiting 10 s for a key, and the time of a whole redirected run
# answered "n". Runs in a tmux pane of 80x25 on a private server.
# Usage: bench/terminal_bench.sh PATH-TO-CORVANE [DIRECTORY]
# With a directory, the bytes each program wrote for the standard dialogue are
# kept there (corvane.bytes, bash.bytes), for `cat -v` to show.
set -u
corvane=$(realpath "${1:?usage: terminal_bench.sh PATH-TO-CORVANE [DIRECTORY]}")
keep=${2:-}
bash_dialogue=$(realpath "$(dirname "$0")/dialogue.sh")
bench_name=bench settle_pause=0.15
source "$(dirname "$0")/tmux_panes.sh"
# The end, and a moment for the last bytes to reach the recording.
recorded_end() { finish; sleep 0.2; }

# The standard dialogue: y, y, a new line, Enter. Leaves in steps the bytes
# written up to the end of each step.
dialogue() {
    steps=()
    wait_for "run DOOM?"; steps+=("$(settled)"); tm send-keys y
    wait_for "modify"; steps+=("$(settled)"); tm send-keys y
    wait_for "New command line"; steps+=("$(settled)"); tm send-keys -- "-warp 2 -skill 3"
    wait_for "-skill 3"; steps+=("$(settled)"); tm send-keys Enter
    wait_for "Hope you enjoyed"; recorded_end; steps+=("$(bytes)")
}
step_names=("start-up, the command line, the first question" "y: the second question"
    "y: the old and the new command line, the line's cursor" "the new line typed"
    "Enter: the hand-off, the command, the farewell, the end")

printf '%-58s %10s %10s\n' "" corvane bash
# keep NAME: the recorded bytes, less the clear before them, into the directory.
keep() { [ -z "$keep" ] || tail -c "+$((clear_bytes + 1))" "$work/bytes" > "$keep/$1"; }
[ -z "$keep" ] || mkdir -p "$keep"
start "$corvane" -warp 1; dialogue; ours=$(bytes); keep corvane.bytes; our_steps=("${steps[@]}")
start "$bash_dialogue" -warp 1; dialogue; theirs=$(bytes); keep bash.bytes
printf '%-58s %10s %10s\n' "bytes written for the standard dialogue (y, y, a line)" "$ours" "$theirs"
before_ours=0 before_theirs=0
for i in "${!step_names[@]}"; do
    printf '%-58s %10s %10s\n' "  ${step_names[$i]}" $((our_steps[i] - before_ours)) \
        $((steps[i] - before_theirs))
    before_ours=${our_steps[$i]} before_theirs=${steps[$i]}
done

start "$corvane" -warp 1; wait_for "run DOOM?"; tm send-keys n; recorded_end; ours=$(bytes)
start "$bash_dialogue" -warp 1; wait_for "run DOOM?"; tm send-keys n; recorded_end; theirs=$(bytes)
printf '%-58s %10s %10s\n' "bytes written for the answer n" "$ours" "$theirs"

# CPU: user and system ticks of the waiting process over 10 s.
ticks() { awk '{ print $14 + $15 }' "/proc/$(cat "$work/pid")/stat"; }
cpu_waiting() {
    start "$@"; wait_for "run DOOM?"
    local before after
    before=$(ticks); sleep 10; after=$(ticks)
    tm send-keys n; recorded_end
    awk -v t=$((after - before)) -v hz="$(getconf CLK_TCK)" 'BEGIN { printf "%.2f%%", 100 * t / hz / 10 }'
}
printf '%-58s %10s %10s\n' "host CPU while waiting 10 s for a key" "$(cpu_waiting "$corvane" -warp 1)" \
    "$(cpu_waiting "$bash_dialogue" -warp 1)"

# A whole redirected run answered "n", 200 times.
runs() {
    local start end
    start=$(date +%s%N)
    for _ in $(seq 200); do printf n | "$@" > /dev/null; done
    end=$(date +%s%N)
    awk -v ns=$((end - start)) 'BEGIN { printf "%.2f ms", ns / 200 / 1e6 }'
}
# The script started by bash itself, as Corvane is started: not through env.
printf '%-58s %10s %10s\n' "a redirected run answered n (mean of 200)" "$(runs "$corvane" -warp 1)" \
    "$(runs bash "$bash_dialogue" -warp 1)"
