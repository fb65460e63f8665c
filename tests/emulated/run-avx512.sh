#!/usr/bin/env bash
# Runs the image tests on an emulated processor with AVX-512, so that the widest form of every kernel runs too.
#
#   tests/emulated/run-avx512.sh [BUILD]     (BUILD defaults to build/release)
#
# A Debian kernel boots under Bochs as a Tiger Lake from a small ISO image; its initramfs holds a static
# busybox, the image test programs, the level probe and the libraries they link. The guest prints one line
# for each program on its serial port, which becomes a file here, and powers off. Nothing is built or installed
# on this machine beyond the Debian packages of the make target; the work files live in
# build/emulated-release (beside BUILD).
#
# Emulation is about a hundred times slower than this processor, so by default the tests that take longest, which
# search large pictures, and those of the file stores, which run outside programs that the guest lacks, are left
# out (see `skipped`); GTEST_FILTER, if set, replaces that filter. AVX512_TIMEOUT (seconds, default 2400)
# ends a hung run.
# Exits 0 only when the probe finds the AVX-512 level usable and every program passes.
set -euo pipefail
cd "$(dirname "$0")/../.."

build=$(realpath "${1:-build/release}")
work=$(realpath -m "$(dirname "$build")/emulated-$(basename "$build")")
limit=${AVX512_TIMEOUT:-2400}
skipped=Alignment.RepeatingAndSmoothPicturesAreFoundExactly:Alignment.MildNoiseDoesNoHarm
skipped+=:Alignment.AStoredModelFindsEveryShiftInItsRange:Alignment.TheImageMayEndInsideTheSearchRegion
skipped+=:Labelling.CopesWithANoisyPictureOfTwelveMegapixels:Labelling.FailsOnlyBeyondTheLargestLabelOrWithoutMemory
skipped+=:Jpeg.*:Bmp.*
filter=${GTEST_FILTER:--$skipped}
programs=(simd-probe test-alignment test-filters test-pixels test-regions)
marker=EMULATED-RUN-END

for program in "${programs[@]}"; do
    [ -x "$build/tests/$program" ] || { echo "missing $build/tests/$program: build first" >&2; exit 2; }
done

rm -rf "$work/root" "$work/iso" "$work/serial.txt" "$work/bochs.log"
mkdir -p "$work/root"/{bin,dev,proc,sys,tmp,tests} "$work/iso/isolinux"

# The guest's kernel: the newest 6.12 cloud kernel of Debian, fetched once and only unpacked here.
kernel_package=$(apt-cache depends linux-image-6.12-cloud-amd64 | awk '/Depends: linux-image-/ { print $2; exit }')
[ -n "$kernel_package" ] || { echo "no kernel package found" >&2; exit 2; }
if [ ! -f "$work/kernel/$kernel_package.vmlinuz" ]; then
    rm -rf "$work/kernel" && mkdir -p "$work/kernel/unpacked"
    (cd "$work/kernel" && apt-get download -q "$kernel_package" 2>&1 | grep -v '^W: Download is performed unsandboxed' || true)
    dpkg-deb -x "$work/kernel/${kernel_package}"_*.deb "$work/kernel/unpacked"
    for option in SERIAL_8250 SERIAL_8250_CONSOLE BLK_DEV_INITRD RD_GZIP DEVTMPFS TMPFS; do
        grep -q "^CONFIG_$option=y" "$work/kernel/unpacked/boot/config-"* ||
            { echo "the guest kernel lacks CONFIG_$option built in" >&2; exit 2; }
    done
    cp "$work/kernel/unpacked/boot/vmlinuz-"* "$work/kernel/$kernel_package.vmlinuz"
    rm -rf "$work/kernel/unpacked" "$work/kernel/"*.deb
fi

# The root: the programs, the build's libraries and plug-ins in a folder of their own, every other library that
# they load, and the loader. The build's libraries do not keep the build's path: the guest mounts a fresh /tmp,
# which would hide them in a build under /tmp.
guest_lib=/vek/lib
cp /bin/busybox "$work/root/bin/busybox"
mkdir -p "$work/root$guest_lib"
cp -r "$build/lib/." "$work/root$guest_lib/"
for program in "${programs[@]}"; do
    cp "$build/tests/$program" "$work/root/tests/"
    ldd "$build/tests/$program" "$build/lib/"*.so | awk '/=> \// { print $3 } /^\t\/.*ld-linux/ { print $1 }'
done | sort -u | awk -v own="$build/lib/" 'index($0, own) != 1' | while read -r library; do
    mkdir -p "$work/root$(dirname "$library")"
    cp -L "$library" "$work/root$library"
done
[ -e "$work/root/lib64" ] || ln -s lib "$work/root/lib64"

cat >"$work/root/init" <<INIT
#!/bin/busybox sh
/bin/busybox --install -s /bin
mount -t proc proc /proc
mount -t sysfs sys /sys
mount -t devtmpfs dev /dev
mount -t tmpfs tmp /tmp
export LD_LIBRARY_PATH=$guest_lib:/lib/x86_64-linux-gnu GTEST_FILTER='$filter' HOME=/tmp TMPDIR=/tmp
grep -m1 '^flags' /proc/cpuinfo | tr ' ' '\n' | grep -x -E 'avx512(f|bw|dq|vl|vbmi|_vnni)' | tr '\n' ' ' | sed 's/^/cpu flags: /'
echo
cd /tmp
for program in /tests/*; do
    name=\${program##*/}
    start=\$(cut -d' ' -f1 /proc/uptime)
    if \$program --gtest_brief=1 >/tmp/out 2>&1; then verdict=pass; else verdict=fail; cat /tmp/out; fi
    [ \$name = simd-probe ] && cat /tmp/out
    echo "program \$name \$verdict (guest clock \$start to \$(cut -d' ' -f1 /proc/uptime) s)"
done
echo $marker
# The kernel's own last line would cut into the marker on the serial line.
sync
sleep 2
poweroff -f
INIT
chmod +x "$work/root/init"
(cd "$work/root" && find . | cpio -o -H newc --quiet | gzip -1) >"$work/iso/initrd.gz"

# Bochs reports the compacted XSAVE sizes and the protection-key state wrongly; the kernel then turns off AVX.
cp "$work/kernel/$kernel_package.vmlinuz" "$work/iso/vmlinuz"
cp /usr/lib/ISOLINUX/isolinux.bin /usr/lib/syslinux/modules/bios/ldlinux.c32 "$work/iso/isolinux/"
cat >"$work/iso/isolinux/isolinux.cfg" <<CFG
default guest
prompt 0
label guest
  kernel /vmlinuz
  append initrd=/initrd.gz console=ttyS0,115200 quiet clearcpuid=pku,xsaves,xsavec mitigations=off panic=-1
CFG
xorriso -as mkisofs -quiet -o "$work/guest.iso" -b isolinux/isolinux.bin -c isolinux/boot.cat -no-emul-boot \
    -boot-load-size 4 -boot-info-table "$work/iso" 2>/dev/null

cat >"$work/bochsrc" <<RC
memory: guest=1536, host=1536
cpu: model=tigerlake, count=1, ips=200000000
romimage: file=/usr/share/bochs/BIOS-bochs-latest
vgaromimage: file=/usr/share/vgabios/vgabios.bin
ata0-master: type=cdrom, path=$work/guest.iso, status=inserted
boot: cdrom
com1: enabled=1, mode=file, dev=$work/serial.txt
display_library: term
log: $work/bochs.log
clock: sync=none, time0=local
mouse: enabled=0
sound: driver=dummy
speaker: enabled=0
RC
# Debian's Bochs stops in its debugger before the first instruction, and draws its screen on a terminal.
printf 'continue\nquit\n' >"$work/debugger.rc"

echo "Booting $kernel_package under Bochs (up to $limit s); the guest's output goes to $work/serial.txt"
began=$(date +%s)
TERM=vt100 timeout -k 10 "$limit" script -qefc "bochs-bin -q -f $work/bochsrc -rc $work/debugger.rc" /dev/null \
    </dev/null >"$work/bochs.out" 2>&1 &
emulator=$!
while kill -0 "$emulator" 2>/dev/null && ! grep -q "^$marker" "$work/serial.txt" 2>/dev/null; do sleep 2; done
sleep 5
kill "$emulator" 2>/dev/null || true
wait "$emulator" 2>/dev/null || true
echo "The emulated run took $(($(date +%s) - began)) s."

serial=$(tr -d '\r' <"$work/serial.txt" 2>/dev/null || true)
grep -E '^(cpu flags|simd|program) ' <<<"$serial" || true
if ! grep -q "^$marker" <<<"$serial"; then
    if [ $(($(date +%s) - began)) -ge "$limit" ]; then
        echo "FAIL: the guest did not finish within $limit s (see $work/serial.txt and $work/bochs.log)"
    else
        echo "FAIL: the guest stopped before the end of its run (see $work/serial.txt and $work/bochs.log)"
    fi
    exit 1
fi
if ! grep -q '^simd avx512 yes' <<<"$serial"; then
    echo "FAIL: the AVX-512 level is not usable in the guest"
    exit 1
fi
failed=$(grep -c '^program .* fail' <<<"$serial" || true)
passed=$(grep -c '^program .* pass' <<<"$serial" || true)
if [ "$failed" -ne 0 ] || [ "$passed" -ne ${#programs[@]} ]; then
    grep -v -E '^(cpu flags|simd|program) ' <<<"$serial" | tail -n 60
    echo "FAIL: $failed of ${#programs[@]} programs failed at the emulated AVX-512 level"
    exit 1
fi
echo "$passed passed, 0 failed"
