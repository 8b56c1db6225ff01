package com.orvex.base.dom;

/**
 * The CDATASection interface of the W3C DOM Level 1 Core, as the database client carries it.
 */
public interface CDATASection extends Text {
}
