#!/usr/bin/env bash
# The Debian package as a user's machine gets it: unpacked (never installed
# here), it holds only /usr, its control fields are right, the unpacked
# programs run from where they lie and find their support files there, the
# desktop entry validates and both manual pages render without warnings.
set -euo pipefail
build="$1"
# "hooks": the programs were built with their test hooks (ORV_TEST_HOOKS).
hooks="${2:-nohooks}"
debs=("$build"/orv2005_*.deb)
deb="${debs[0]}"
[ -f "$deb" ] || { echo "FALHA: no package in $build" >&2; exit 1; }
mkdir -p "${ORV_TEST_TMP:-/tmp}"
work="$(mktemp -d "${ORV_TEST_TMP:-/tmp}/package.XXXXXX")"
trap 'rm -rf "$work"' EXIT
fail() { echo "FALHA: $*" >&2; exit 1; }
# Whether a text holds a fixed piece. Texts are captured first: `cmd | grep -q`
# stops reading at the first match and, under pipefail, the writer's broken
# pipe would fail the check now and then.
has() { case "$1" in *"$2"*) return 0 ;; *) return 1 ;; esac; }

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = orv2005 ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$(sed -n 's/^#define ORV_VERSION "\(.*\)"/\1/p' "$build/generated/orv_version.h")" ] ||
    fail "Version: $(field Version)"
has "$(field Maintainer)" . || fail "no Maintainer"
has "$(field Depends)" fonts-liberation || fail "Depends lacks fonts-liberation: $(field Depends)"
has "$(field Depends)" libqt6widgets6 || fail "Depends lacks the Qt libraries: $(field Depends)"
has "$(field Depends)" libzip || fail "Depends lacks libzip: $(field Depends)"
has "$(field Depends)" libsqlite3 || fail "Depends lacks libsqlite3: $(field Depends)"
has "$(field Description)" Português || fail "no Portuguese description"
has "$(field Description)" English || fail "no English description"
outside="$(dpkg-deb -c "$deb" | awk '{print $6}' | grep -v '^\./$' | grep -v '^\./usr/' || true)"
[ -z "$outside" ] || fail "files outside /usr: $outside"
dpkg-deb -e "$deb" "$work/control"
for script in preinst postinst prerm postrm; do
    [ ! -e "$work/control/$script" ] || fail "maintainer script $script present"
done

dpkg-deb -x "$deb" "$work/root"
usr="$work/root/usr"
has "$("$usr/bin/orv" --version)" "versão $(field Version)" || fail "orv --version"
has "$("$usr/bin/orv2005" --version)" "versão $(field Version)" || fail "orv2005 --version"
"$usr/bin/orv" instala "$work/dados" >"$work/instala.out" 2>&1 || fail "orv instala: $(cat "$work/instala.out")"
[ -f "$work/dados/T_CAD.DB" ] && [ -f "$work/dados/menublocosH.txt" ] || fail "orv instala made no tables"
# The printing commands come from their module under lib/orv2005/modules.
[ -f "$usr/lib/orv2005/modules/orv_printing.so" ] || fail "no printing module"
env -u DISPLAY HOME="$work/home" "$usr/bin/orv" imprime --em-branco "$work/dados" "$work/branco.pdf" \
    >"$work/imprime.out" 2>&1 || fail "orv imprime: $(cat "$work/imprime.out")"
[ -s "$work/branco.pdf" ] || fail "orv imprime wrote no PDF"
# Without its module the program says so and exits 2.
mkdir -p "$work/solo/bin"
cp "$usr/bin/orv" "$work/solo/bin/orv"
set +e
"$work/solo/bin/orv" imprime --em-branco "$work/dados" "$work/solo.pdf" >"$work/solo.out" 2>&1
solo=$?
set -e
[ "$solo" = 2 ] || fail "orv without its module: exit $solo"
has "$(cat "$work/solo.out")" "módulo de impressão não foi encontrado" || fail "orv without its module: $(cat "$work/solo.out")"
if [ "$hooks" = hooks ]; then
    saida="$(env -u DISPLAY ORV_ALIAS_DB="$work/dados" QT_QPA_PLATFORM=offscreen ORV_QUIT_AFTER_START=1 \
        HOME="$work/home" "$usr/bin/orv2005" 2>"$work/orv2005.err")" ||
        fail "orv2005 did not start: $saida $(cat "$work/orv2005.err")"
    has "$saida" "janela principal aberta: Versão $(field Version) de" || fail "main window: $saida"
    has "$saida" "apoio: $usr/share/orv2005;" || fail "support folder: $saida"
    has "$saida" "ícone: carregado" || fail "icon: $saida"
fi
[ -f "$usr/share/orv2005/menublocosH.txt" ] || fail "no support files"

desktop-file-validate "$usr/share/applications/orv2005.desktop" || fail "desktop entry"
grep -q '^Name=ORV 2005$' "$usr/share/applications/orv2005.desktop" || fail "desktop Name"
grep -q '^Categories=Office;$' "$usr/share/applications/orv2005.desktop" || fail "desktop Categories"
for size in 16 32 48 64 128 256; do
    [ -f "$usr/share/icons/hicolor/${size}x${size}/apps/orv2005.png" ] || fail "icon ${size}"
done
[ -f "$usr/share/icons/hicolor/scalable/apps/orv2005.svg" ] || fail "scalable icon"

for page in orv orv2005; do
    man="$usr/share/man/man1/$page.1.gz"
    [ -f "$man" ] || fail "no manual page $page"
    avisos="$(zcat "$man" | groff -k -ww -man -Tutf8 -z 2>&1)"
    [ -z "$avisos" ] || fail "groff on $page: $avisos"
    avisos="$(MANWIDTH=80 man --warnings=w -l "$man" 2>&1 >/dev/null)"
    [ -z "$avisos" ] || fail "man on $page: $avisos"
done
echo "pacote conferido: $deb"
