package com.orvex.base.dom;

/**
 * The DOMImplementation interface of the W3C DOM Level 1 Core, as the database client carries it.
 */
public interface DOMImplementation {
    boolean hasFeature(String feature, String version);
}
