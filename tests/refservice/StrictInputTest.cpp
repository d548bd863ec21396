int placeholder_strict;
