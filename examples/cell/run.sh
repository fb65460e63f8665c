#!/usr/bin/env bash
# Runs the inspection cell: a broker, the vision and motion applications, and the operator's program.
#
#     run.sh BUILD-DIRECTORY [OUTPUT-DIRECTORY]
#
# The story goes to the terminal; the logs and the picture go to the output directory. Nothing stays running.
set -euo pipefail

build=$(realpath "${1:?usage: run.sh BUILD-DIRECTORY [OUTPUT-DIRECTORY]}")
output=${2:-$1/demo}
cell=$build/examples/cell

mkdir -p "$output"
cd "$output"
rm -f {broker,vision,motion,operator}.log inspection.jpg

# A process's name is unique on its machine, so each run has its own.
run=$$-$RANDOM
broker=cell-broker-$run

end_all() {
    local running
    running=$(jobs -pr)
    [ -z "$running" ] || kill $running 2>/dev/null || true
    wait
}
trap end_all EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

start_application() {
    "$cell/host" "$1-$run" "$cell/$1/$1" "$cell/$1" "$broker" >>"$1.log" 2>&1 &
}

echo "Starting a broker, the vision application and the motion application."
"$build/bin/srbsvr" --name "$broker" >broker.log 2>&1 &
broker_pid=$!
until [ -s broker.log ]; do
    kill -0 "$broker_pid"
    sleep 0.02
done

start_application vision
vision_pid=$!
start_application motion
motion_pid=$!

# The operator's story is passed on line by line, and two of its lines are cues.
coproc operator { exec "$cell/operator" "operator-$run" "$broker" "vision-$run" "motion-$run" 2>&1 >operator.log; }
operator_pid=$operator_PID
exec {story}<&"${operator[0]}"
while IFS= read -r -u "$story" line; do
    echo "$line"
    case $line in
    *"application is killed."*)
        { kill -KILL "$motion_pid" && wait "$motion_pid"; } 2>/dev/null || true
        ;;
    *"application is started again."*)
        start_application motion
        motion_pid=$!
        ;;
    esac
done

# Any of these that has failed fails the run.
wait "$operator_pid"
wait "$vision_pid"
wait "$motion_pid"
kill "$broker_pid"
wait "$broker_pid"
echo "The last part, annotated: $output/inspection.jpg (the logs are beside it)."
