package qvtest.library;

import java.nio.file.DirectoryStream;
import java.nio.file.Path;

// A directory-stream filter for the native tests, which cannot implement a
// Java interface themselves: accepts the entries whose name ends in a suffix.
public class SuffixFilter implements DirectoryStream.Filter<Path> {
    private final String suffix;

    public SuffixFilter(String suffix) { this.suffix = suffix; }

    @Override
    public boolean accept(Path entry) { return entry.getFileName().toString().endsWith(suffix); }
}
