package com.orvex.base.dom;

/**
 * The EntityReference interface of the W3C DOM Level 1 Core, as the database client carries it.
 */
public interface EntityReference extends Node {
}
