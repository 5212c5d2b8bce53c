# Sourced by every script that runs Wine: the one place that says where Wine's programs
# are (Debian's wine packages put them here). ZEMBRA_WINE_DIR overrides it.
wine_dir=${ZEMBRA_WINE_DIR:-/usr/lib/wine}
